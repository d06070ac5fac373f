// Built into every program of a sanitizer build (`make test-asan`).
//
// With GCC, AddressSanitizer and UndefinedBehaviorSanitizer are two runtime
// libraries, each with its own copy of the reporting code, and only the
// first reads its options: UBSAN_OPTIONS' log_path is never applied and an
// undefined-behaviour report goes to the error output, where nothing can
// tell which test it came from. So each program, as it loads, points the
// undefined-behaviour runtime at the same place AddressSanitizer writes to
// (ASAN_OPTIONS' log_path, which the test programs rename for the programs
// they start), and both kinds of report land side by side, tied alike.
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string asanLogPath()
{
    const char* options = std::getenv("ASAN_OPTIONS");
    if (!options)
        return {};
    const std::string all(options);
    std::string path;
    size_t from = 0;
    while (from <= all.size()) {
        size_t end = all.find(':', from);
        if (end == std::string::npos)
            end = all.size();
        const std::string part = all.substr(from, end - from);
        if (part.rfind("log_path=", 0) == 0)
            path = part.substr(std::strlen("log_path="));
        from = end + 1;
    }
    return path;
}

__attribute__((constructor)) void pointUbsanAtTheReports()
{
    const std::string path = asanLogPath();
    if (path.empty() || path == "stderr" || path == "stdout")
        return;
    void* ubsan = dlopen("libubsan.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (!ubsan)
        return;
    using SetPath = void (*)(const char*);
    if (auto set = reinterpret_cast<SetPath>(dlsym(ubsan, "__sanitizer_set_report_path")))
        set(path.c_str());
    dlclose(ubsan);
}

} // namespace
