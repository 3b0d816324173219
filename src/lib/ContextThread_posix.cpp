/*
 * Runs work on a POSIX thread with a chosen stack size, and sets and reads thread names. The
 * caller blocks until the work ends, and an exception comes back as a flag in the shared `Job`.
 */
#include "ContextThread.h"

#include <pthread.h>

namespace korvex {

namespace {
struct Job {
    const std::function<void()>* work;
    bool threw = false;
};

extern "C" void* runJob(void* arg) {
    auto* job = static_cast<Job*>(arg);
    try {
        (*job->work)();
    } catch (...) {
        job->threw = true;
    }
    return nullptr;
}
} // namespace

ThreadOutcome runOnThreadWithStack(std::size_t stackBytes, const std::function<void()>& work) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return ThreadOutcome::NotCreated;
    Job job{&work};
    pthread_t thread;
    const bool created =
        pthread_attr_setstacksize(&attr, stackBytes) == 0 && pthread_create(&thread, &attr, runJob, &job) == 0;
    pthread_attr_destroy(&attr);
    if (!created)
        return ThreadOutcome::NotCreated;
    // `job` lives on this stack, so returning before the join would leave the thread a dangling
    // pointer.
    pthread_join(thread, nullptr);
    return job.threw ? ThreadOutcome::Threw : ThreadOutcome::Finished;
}

void nameCurrentThread(const std::string& name) {
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

std::string currentThreadName() {
    // Zeroed, so a failed lookup yields an empty name.
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

} // namespace korvex
