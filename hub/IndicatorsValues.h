#pragma once
// The effect of one answer on the five indicators. `crime` is the amount of crime the answer adds, so
// the Crime indicator moves by its negation (GetIndicatorValue applies that).

#include <string>

#include "hub/IndicatorType.h"

class IndicatorsValues {
public:
    IndicatorsValues() = default;
    IndicatorsValues(int finance, int authority, int crime, int military, int science)
        : finance(finance), authority(authority), crime(crime), military(military), science(science)
    {
    }

    // |finance| + |authority| + |crime| + |military| + |science|, cached once it is not 0: the fields do
    // not change after the bank is loaded.
    int AbsSum() const;
    int GetIndicatorValue(IndicatorType type) const;
    std::string ToDebugString() const;

    int finance = 0;
    int authority = 0;
    int crime = 0;
    int military = 0;
    int science = 0;

private:
    mutable int sum = 0;
};
