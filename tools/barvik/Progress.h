#pragma once
// The progress line of a long decode run: files done, symbols found, files per second, on a
// terminal's standard error only.

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <unistd.h>

namespace Barvik::Cli {

class Progress {
public:
    explicit Progress(size_t total) : total_(total), enabled_(total > MIN_FILES && ::isatty(STDERR_FILENO)) {}

    void show(size_t done, size_t symbols)
    {
        if (!enabled_)
            return;
        const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
        std::fprintf(stderr, "\r%zu/%zu files, %zu symbols, %.1f files/s", done, total_, symbols,
                     seconds > 0 ? static_cast<double>(done) / seconds : 0.0);
        std::fflush(stderr);
        shown_ = true;
    }

    // Erases the line so that other output starts at a clean line.
    void clear()
    {
        if (!shown_)
            return;
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        shown_ = false;
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr size_t MIN_FILES = 5;
    size_t total_;
    bool enabled_;
    bool shown_ = false;
    Clock::time_point start_ = Clock::now();
};

} // namespace Barvik::Cli
