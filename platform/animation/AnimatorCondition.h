/*
 * Tests one integer parameter value against a mode and a threshold. The factory functions build
 * the conditions, and the animator looks the parameter up by name and passes its value to Holds.
 */
#pragma once
// One condition of an animator transition, on a parameter of the controller.

#include <string>
#include <utility>

namespace Engine {

struct AnimatorCondition {
    enum class Mode { If, IfNot, Equals, NotEqual, Greater, Less };

    Mode mode = Mode::If;
    std::string parameter;
    // Used by the four comparing modes; If and IfNot ignore it.
    int threshold = 0;

    // A trigger that is set (the transition taking it resets it).
    static AnimatorCondition Trigger(std::string name) { return {Mode::If, std::move(name), 0}; }
    // The same condition as Trigger; what differs is the parameter's type, by which the animator
    // decides whether to reset it.
    static AnimatorCondition IsTrue(std::string name) { return {Mode::If, std::move(name), 0}; }
    static AnimatorCondition IsFalse(std::string name) { return {Mode::IfNot, std::move(name), 0}; }
    static AnimatorCondition Equals(std::string name, int value) { return {Mode::Equals, std::move(name), value}; }
    static AnimatorCondition NotEqual(std::string name, int value) { return {Mode::NotEqual, std::move(name), value}; }
    static AnimatorCondition Greater(std::string name, int value) { return {Mode::Greater, std::move(name), value}; }
    static AnimatorCondition Less(std::string name, int value) { return {Mode::Less, std::move(name), value}; }

    // Bools and triggers arrive as 0 or 1. Greater and Less are strict: Greater with 3 first holds
    // at 4.
    bool Holds(int value) const
    {
        switch (mode) {
        case Mode::If: return value != 0;
        case Mode::IfNot: return value == 0;
        case Mode::Equals: return value == threshold;
        case Mode::NotEqual: return value != threshold;
        case Mode::Greater: return value > threshold;
        case Mode::Less: return value < threshold;
        }
        // Reached only by a mode outside the enum, which never holds.
        return false;
    }
};

} // namespace Engine
