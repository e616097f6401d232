#pragma once
// The interface languages, stored as these integers. A stored value outside them stays possible and
// falls back to English where a text is chosen.

enum class LocalizationType : int { EN = 0, RU = 1, DE = 2, ES = 3, PT_BR = 4, FR = 5, IT = 6, PL = 7, AR = 8, JA = 9 };
