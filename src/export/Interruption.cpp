/*
 * Installs a handler that only records SIGINT, SIGTERM or SIGHUP in a flag. A signal that was
 * already ignored stays ignored. The constructor clears the flag and saves each previous action.
 * StoppingPoint turns a recorded signal into Cancelled. EndAsSignalled and the destructor put the
 * saved actions back. The flag and the saved actions are file-level state, so only one object may
 * live at a time.
 */
#include "export/Interruption.h"

#include <array>
#include <csignal>
#include <cstdlib>

namespace nebulor {

namespace {

constexpr std::array Signals = {SIGINT, SIGTERM, SIGHUP};

// volatile sig_atomic_t is the type a handler may write and the main code may then read.
volatile std::sig_atomic_t caught = 0;
std::array<struct sigaction, Signals.size()> previous{};

void Note(int signal) {
    caught = signal;
}

} // namespace

Interruption::Interruption() {
    caught = 0;
    struct sigaction noting {};
    noting.sa_handler = &Note;
    sigemptyset(&noting.sa_mask);
    for (std::size_t i = 0; i < Signals.size(); ++i) {
        // The old action is read before anything is changed, so that it can be restored exactly.
        sigaction(Signals[i], nullptr, &previous[i]);
        // Ignored, as under nohup, it stays ignored.
        if (previous[i].sa_handler != SIG_IGN) {
            sigaction(Signals[i], &noting, nullptr);
        }
    }
}

Interruption::~Interruption() {
    for (std::size_t i = 0; i < Signals.size(); ++i) {
        sigaction(Signals[i], &previous[i], nullptr);
    }
}

void Interruption::StoppingPoint() const {
    if (caught != 0) {
        throw Cancelled();
    }
}

void Interruption::EndAsSignalled() const {
    const int signal = caught;
    for (std::size_t i = 0; i < Signals.size(); ++i) {
        sigaction(Signals[i], &previous[i], nullptr);
    }
    // With the old action back, a default action ends the process by the signal. If that handler
    // returns, the exit status follows the shell's 128 + signal rule: SIGINT (2) gives 130.
    std::raise(signal);
    // A signal that was ignored before ends nothing.
    std::_Exit(128 + signal);
}

} // namespace nebulor
