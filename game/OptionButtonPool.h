/*
 * Pool of answer buttons; each Pop takes the answer to show.
 */
#pragma once

#include "core/ObjectPool.h"
#include "game/OptionButtonPoolObject.h"

class OptionButtonPool : public CORE::ObjectPool<OptionButtonPool, OptionButtonPoolObject, OptionButtonInfo> {};
