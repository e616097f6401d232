#pragma once
// The one owner of process-wide state. Every static that changes while the program runs registers how
// to put it back as a fresh process has it, once (a Registration beside the static at namespace scope,
// or in the static's first use), and one call puts them all back.
//
// Two resets, for two lifetimes:
//   - World::Reset (the game at exit, the balance simulator between runs, every test) destroys the scene
//     objects and runs the World holders: state that only means something with the objects it was made
//     for. A scene load is neither: what the game keeps between scenes stays.
//   - ProcessState::Reset (the tests' support after every test) does World::Reset, then runs every
//     Process holder: what the game keeps for its whole run.
//
// What is process-wide, and why:
//   World:   what World::Reset clears itself (the objects, routines, clocks and scenes' list) and what
//            points at the objects: the tween and animator registries and the templates; the pointer's
//            hovered, pressed and focused objects; the screen size (the headless phone screen again);
//            the ad SDK's units and queue; the analytics journal and SDK session; whether the start
//            dialog has introduced the indicators.
//   Process: the events (the event hub's, the buttons', the ad scheduler's, the engine's input, scene,
//            language and SDK news), so that any part can talk to any other without knowing it; each goes
//            back to its do-nothing first handler, so a subscriber that never unsubscribed cannot be
//            called by a later test. The frame callbacks (a holder's connection to one then reads as
//            disconnected and the holder adds it again on its next use). The services every part
//            uses: data and assets folders, preferences, settings, log file, random numbers, device
//            facts, clipboard, Android bridge, audio device and clips, localization, the records
//            server the game starts for itself. The game's loaded data (the question bank and its pool,
//            the balance, the draw's hash counter). The singletons' instances and the registries of
//            objects (dialogs, pop-up text, persisters, the running scene transition): in the game they
//            outlive scene loads, or read as null once their objects go. The "reported once" sets.
//   Kept for the whole process (never reset; scripts/process-statics names each with its reason):
//            constants built at start-up, the handle slot table (a generation never repeats, so a stale
//            handle stays null across worlds), change stamps, and memos of what does not change while
//            the program runs (the system's fonts and glyphs, ICU's line-break rules, libcurl).
//
// Holders of one scope are reset newest registration first, as a later holder may stand on an earlier
// one. Resets run on the main thread, between frames.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Engine {

class ProcessState {
public:
    enum class Scope {
        Objects, // the scene objects themselves (the world's own entry): first, while every holder exists
        World,   // state bound to the world's objects, reset with them
        Process, // state of the whole run, reset only for a fresh start (a new test)
    };

    class Registration {
    public:
        Registration(std::string name, Scope scope, std::function<void()> reset);
        // A Process holder.
        Registration(std::string name, std::function<void()> reset);
        ~Registration();
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

    private:
        std::uint64_t id;
    };

    // Everything back as a fresh process has it: the objects, then the World holders, then the Process ones.
    static void Reset();
    // The World holders only (World::Reset calls it).
    static void ResetWorld();

    // The registered holders' names, oldest first (for the support checks and diagnostics).
    static std::vector<std::string> Holders(Scope scope);
};

} // namespace Engine
