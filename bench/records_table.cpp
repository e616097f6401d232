// The records dialog filled with 100, 1,000 and 10,000 entries (the last in compact rows, within the
// getter's 1 MiB answer limit), as the game's own dialog on a phone-sized canvas: the answer arrives in
// one frame, is read, the rows are built and the view scrolls to the player's entry; then the player
// flicks through the table to its top. Reports the longest frame (wall time and the thread's processor
// time) and how far the resident memory grew, beside what the answer and the entries' text take. The
// most entries an answer can hold (116,000 empty ones in 1 MiB) are measured the same way.
//
// Anchors measured in the same run: the same dialog given a table of no entries (what a frame of the
// dialog costs anyway), and one reading of the shipped emoji table, which every row paid for itself
// before the rows shared one reading.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/ScratchDataDir.h"

#include "app/scenes/RecordsDialogs.h"
#include "core/UI/Dialog.h"
#include "data/PlayerData.h"
#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/text/TextResources.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Screen.h"
#include "ui/RecordsDialog.h"
#include "ui/RecordsTableRow.h"

using namespace Engine;

namespace {

double ThreadMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Resident memory now, in bytes.
double ResidentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// An answer of `count` entries, the player's at two thirds; every third name carries an emoji of the
// table. Compact: no position, no description, "selected" only on the player's entry.
std::string Answer(int count)
{
    std::string answer = "<records>";
    for (int i = 0; i < count; ++i) {
        answer += "<record><username";
        if (i == count * 2 / 3)
            answer += " selected=\"true\"";
        answer += ">P" + std::to_string(i) + (i % 3 == 0 ? "\xf0\x9f\x98\x80" : "") + "</username><recordvalue>" +
                  std::to_string(count - i) + "</recordvalue></record>";
    }
    return answer + "</records>";
}

// A loopback socket that never answers: the dialog's own store request stays on its way, and the
// answers the benchmark hands in are the only ones the dialog sees.
class SilentServer {
public:
    SilentServer()
    {
        socketFd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socketFd >= 0 && bind(socketFd, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(socketFd, 8) == 0 &&
            getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            setenv(Settings::EnvironmentName("RecordsServerRoot").c_str(),
                   ("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/").c_str(), 1);
    }
    ~SilentServer()
    {
        unsetenv(Settings::EnvironmentName("RecordsServerRoot").c_str());
        close(socketFd);
    }

private:
    int socketFd = -1;
};

struct Frame {
    double wall = 0, cpu = 0;
};

// The most entries an answer the getter takes can hold: empty ones.
std::string EmptyEntries(int count)
{
    std::string answer = "<records>";
    for (int i = 0; i < count; ++i)
        answer += "<record/>";
    return answer + "</records>";
}

void FillDialog(benchmark::State& state, int count, const std::string& answer);

void RecordsDialogFilled(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    FillDialog(state, count, Answer(count));
}
// Each size on its own iteration, largest last, so the resident memory of one does not hide another's.
BENCHMARK(RecordsDialogFilled)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

void RecordsDialogFilledWithEmptyEntries(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    FillDialog(state, count, EmptyEntries(count));
}
BENCHMARK(RecordsDialogFilledWithEmptyEntries)->Arg(116000)->Unit(benchmark::kMillisecond)->Iterations(1);

void FillDialog(benchmark::State& state, int count, const std::string& answer)
{
    ScratchDataDir dataDir;
    SilentServer silent;
    CapturingLogSink quiet;
    Screen::SetSize(1080, 1920);
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    RecordsDialogs::BuildRecordsDialogs(*canvas);
    HeadlessDriver driver(1.0f / 60.0f);
    driver.Step();
    auto* dialog = canvas->GetComponentInChildren<RecordsDialog>(true);
    auto* scroll = dialog->gameObject().GetComponentInChildren<ScrollRect>(true);
    if (answer.size() > (1u << 20))
        state.SkipWithError("the answer is larger than the getter takes");

    Frame longestArrival, longestScroll;
    double growth = 0, peakGrowth = 0, textBytes = 0;
    auto measure = [&driver](Frame& longest, const std::function<void()>& beforeStep) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadMicroseconds();
        beforeStep();
        driver.Step();
        longest.wall = std::max(longest.wall,
                                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        longest.cpu = std::max(longest.cpu, ThreadMicroseconds() - cpuStart);
    };
    // Once before measuring, so that the fonts' first glyphs and the first rows made are not counted.
    CORE::UI::Dialog::OpenDialog(std::string(RecordsDialog::Name));
    dialog->OnGetRecordsDone(true, Answer(30), 0);
    driver.Steps(60);
    dialog->CloseDialog();
    driver.Steps(60);
    for (auto _ : state) {
        CORE::UI::Dialog::OpenDialog(std::string(RecordsDialog::Name));
        driver.Steps(60);
        const double before = ResidentBytes();
        double peak = before;
        // The answer is handed over inside a frame, as the getter does, and the frames after it read,
        // build, scroll and place the emoji pictures.
        measure(longestArrival, [&] { dialog->OnGetRecordsDone(true, answer, 0); });
        for (int frame = 0; frame < 60; ++frame) {
            measure(longestArrival, [] {});
            peak = std::max(peak, ResidentBytes());
        }
        if (dialog->Records().size() != static_cast<std::size_t>(count)) {
            for (const std::string& line : quiet.Texts())
                std::fprintf(stderr, "%s\n", line.substr(0, 300).c_str());
            state.SkipWithError("the table was not shown");
        }
        // A flick to the top over two seconds.
        const float from = scroll->VerticalNormalizedPosition();
        for (int frame = 1; frame <= 120; ++frame) {
            measure(longestScroll, [&] { scroll->SetVerticalNormalizedPosition(from + (1.0f - from) * static_cast<float>(frame) / 120.0f); });
            peak = std::max(peak, ResidentBytes());
        }
        growth = ResidentBytes() - before;
        peakGrowth = peak - before;
        textBytes = 0;
        for (const ScoreItem& item : dialog->Records())
            textBytes += static_cast<double>(item.Position.size() + item.Username.size() + item.Description.size() +
                                             item.Recordvalue.size());
        dialog->CloseDialog();
        driver.Steps(60);
        quiet.Clear();
    }
    state.counters["entries"] = count;
    state.counters["rows_built"] = static_cast<double>(dialog->Rows().size());
    state.counters["arrival_max_frame_us"] = longestArrival.wall;
    state.counters["arrival_max_frame_cpu_us"] = longestArrival.cpu;
    state.counters["scroll_max_frame_us"] = longestScroll.wall;
    state.counters["scroll_max_frame_cpu_us"] = longestScroll.cpu;
    state.counters["answer_kb"] = static_cast<double>(answer.size()) / 1024.0;
    state.counters["entries_text_kb"] = textBytes / 1024.0;
    state.counters["rss_growth_kb"] = growth / 1024.0;
    state.counters["rss_peak_growth_kb"] = peakGrowth / 1024.0;
    // What the table kept beyond its entries' text, per entry (the answer itself is the caller's).
    if (count > 0)
        state.counters["kept_bytes_per_entry_beyond_text"] = (growth - textBytes) / count;
}

// The anchor of the old cost: one reading of the shipped emoji table, which every row used to make.
void EmojiTableReadOnce(benchmark::State& state)
{
    const std::string table = TextResources::Load("emoji_table").value_or("");
    for (auto _ : state) {
        RecordsTableRow::EmojiRectMap rects;
        RecordsTableRow::ReadEmojiTable(table, rects);
        benchmark::DoNotOptimize(rects);
    }
}
BENCHMARK(EmojiTableReadOnce)->Unit(benchmark::kMicrosecond);

} // namespace
