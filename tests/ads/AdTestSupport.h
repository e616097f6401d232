#pragma once
// Fixture for the ad tests: a fresh player record, a house network with chosen behaviour (by default
// it answers in the next frame, always fills and never fails a display), every log line stamped with
// the frame that wrote it, and the ad events written into the log as "[Event arguments]" so that one
// list shows what happened in which order.

#include <cstdint>
#include <string>
#include <vector>

#include "ads/Module/AdManager.h"
#include "hub/ActionController.h"
#include "platform/events/Connection.h"
#include "platform/services/Settings.h"
#include "platform/time/Time.h"
#include "platform/ads/MediationSdk.h"
#include "platform/text/Localization.h"
#include "support/DataStoreTest.h"

namespace AdTestSupport {

struct Stamped {
    std::uint64_t frame = 0;
    std::string text;
    bool operator==(const Stamped&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Stamped& line)
{
    return out << "{" << line.frame << ", \"" << line.text << "\"}";
}

// Writes the ad events of the hub and of the scheduler into the log while it lives.
class AdEventTrace {
public:
    AdEventTrace()
    {
        using Ads::Module::AdManager;
        connections += ActionController::OnAdShownEvent.Subscribe([](int count) { Write("OnAdShownEvent " + std::to_string(count)); });
        connections += ActionController::OnAdClickEvent.Subscribe([](int count) { Write("OnAdClickEvent " + std::to_string(count)); });
        connections += ActionController::BannerIsReadyToShow.Subscribe([] { Write("BannerIsReadyToShow"); });
        connections += AdManager::Action_ShowRewardedVideo.Subscribe([] { Write("Action_ShowRewardedVideo"); });
        connections += AdManager::Action_VideoIsRewarded.Subscribe([] { Write("Action_VideoIsRewarded"); });
        connections += AdManager::Action_VideoIsClosed.Subscribe([] { Write("Action_VideoIsClosed"); });
        connections += AdManager::Action_AdIsClosed.Subscribe([] { Write("Action_AdIsClosed"); });
        connections += AdManager::OnAdRevenuePaid.Subscribe([this](std::string format, std::string country, Engine::AdSdk::AdInfo ad) {
            revenues.push_back(ad);
            Write("OnAdRevenuePaid " + format + " " + country);
        });
    }
    AdEventTrace(const AdEventTrace&) = delete;
    AdEventTrace& operator=(const AdEventTrace&) = delete;

    std::vector<Engine::AdSdk::AdInfo> revenues;

private:
    Engine::ScopedConnections connections;
    static void Write(const std::string& text) { Engine::Log::Info("[" + text + "]"); }
};

class AdTest : public TestSupport::DataStoreTest {
public:
    using EngineTest::driver;

    AdTest()
    {
        house.initializationSeconds = 0;
        house.loadSeconds = 0;
        house.fillRate = 1;
        house.displayFailureRate = 0;
        house.rewardSeconds = 5;
        house.bannerRefreshSeconds = 0;
        house.countryCode = "DE";
        Apply();
        // The house ads speak the player's language: the table is read (and its first-use line logged)
        // before a test counts its lines.
        Engine::Localization::CurrentLanguage();
    }

    void Apply() { Engine::AdSdk::MediationSdk::SetHouseAdSettings(house); }

    // Starts the SDK the way the scheduler does; it reports ready in the next frame.
    void StartSdk()
    {
        Engine::AdSdk::MediationSdk::SetSdkKey(Engine::Settings::Get("AdSdkKey"));
        Engine::AdSdk::MediationSdk::InitializeSdk();
        Step();
    }

    // Frames of the given frame and real time, stamping every new log line with its frame. Lines the
    // test itself causes between frames carry the number of the frame before.
    void Step(int frames = 1, float frameTime = 0.25f, float realTime = 0.25f)
    {
        Stamp();
        for (int i = 0; i < frames; ++i) {
            driver.Step(frameTime, realTime);
            Stamp();
        }
    }
    void Stamp()
    {
        const auto& lines = log.Lines();
        for (; stamped < lines.size(); ++stamped)
            if (lines[stamped].level == Engine::LogLevel::Info)
                timeline.push_back({Engine::Time::FrameCount(), lines[stamped].text});
    }
    // A point in the log: the frame it was taken in and the lines written so far.
    struct Mark {
        std::uint64_t frame = 0;
        std::size_t line = 0;
    };
    Mark Now()
    {
        Stamp();
        return {Engine::Time::FrameCount(), timeline.size()};
    }
    // The info lines written after the mark, with frames counted from the mark's frame.
    std::vector<Stamped> LinesSince(Mark mark)
    {
        Stamp();
        std::vector<Stamped> since;
        for (std::size_t i = mark.line; i < timeline.size(); ++i)
            since.push_back({timeline[i].frame - mark.frame, timeline[i].text});
        return since;
    }
    std::vector<std::string> TextsSince(Mark mark)
    {
        std::vector<std::string> texts;
        for (const Stamped& line : LinesSince(mark))
            texts.push_back(line.text);
        return texts;
    }
    std::size_t CountSince(Mark mark, const std::string& text)
    {
        std::size_t count = 0;
        for (const Stamped& line : LinesSince(mark))
            count += line.text == text ? 1 : 0;
        return count;
    }

    Engine::AdSdk::HouseAdSettings house;
    std::vector<Stamped> timeline;
    std::size_t stamped = 0;
};

using Lines = std::vector<Stamped>;
using Texts = std::vector<std::string>;

// One full-screen unit (interstitial or rewarded) on a started SDK; Loaded() preloads it and lets the
// SDK answer.
template <class Unit> class FullScreenUnitTest : public AdTest {
public:
    explicit FullScreenUnitTest(const std::string& id) : unit{id, 10} { StartSdk(); }

    void Loaded()
    {
        unit.Preload();
        Step();
        ASSERT_TRUE(unit.IsReady());
    }

    Unit unit;
    AdEventTrace trace;
};

} // namespace AdTestSupport
