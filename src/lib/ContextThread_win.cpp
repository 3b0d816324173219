#include "ContextThread.h"

#include "common/WideText_win.h"

#include <process.h>
#include <windows.h>

namespace korvex {

namespace {
struct Job {
    const std::function<void()>* work;
    bool threw = false;
};

unsigned __stdcall runJob(void* arg) {
    auto* job = static_cast<Job*>(arg);
    try {
        (*job->work)();
    } catch (...) {
        job->threw = true;
    }
    return 0;
}

// Thread names exist since Windows 10 1607; looked up at run time so an older system simply has none.
template <typename Fn> Fn kernelFunction(const char* name) {
    return reinterpret_cast<Fn>(
        reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), name)));
}
} // namespace

// The size is the stack's reservation, as the pthread attribute is on Linux, not merely its first commit.
ThreadOutcome runOnThreadWithStack(std::size_t stackBytes, const std::function<void()>& work) {
    Job job{&work};
    const auto handle =
        ::_beginthreadex(nullptr, unsigned(stackBytes), runJob, &job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (handle == 0)
        return ThreadOutcome::NotCreated;
    ::WaitForSingleObject(reinterpret_cast<HANDLE>(handle), INFINITE);
    ::CloseHandle(reinterpret_cast<HANDLE>(handle));
    return job.threw ? ThreadOutcome::Threw : ThreadOutcome::Finished;
}

void nameCurrentThread(const std::string& name) {
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    if (const auto set = kernelFunction<SetDescription>("SetThreadDescription"))
        set(::GetCurrentThread(), wideFromUtf8(name).c_str());
}

std::string currentThreadName() {
    using GetDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);
    const auto get = kernelFunction<GetDescription>("GetThreadDescription");
    PWSTR description = nullptr;
    if (!get || FAILED(get(::GetCurrentThread(), &description)) || !description)
        return {};
    std::string out = utf8FromWide(description);
    ::LocalFree(description);
    return out;
}

} // namespace korvex
