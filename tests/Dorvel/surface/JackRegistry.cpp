/*
 * Walks the table of places in JACK's shared registry file and blanks those the caller's callback
 * picks. The file is mapped shared, so other processes that map it see a cleared place too. The
 * header is checked before the lock is taken, and the length of an entry is worked out from it.
 * The lock then lasts for the whole walk.
 */
#include "JackRegistry.h"

#include <QStringList>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sem.h>
#include <sys/stat.h>
#include <unistd.h>

namespace JackRegistry {

namespace {

constexpr const char* jackRegistryPath = "/dev/shm/jack-shm-registry";
// The System V semaphore JACK locks its registry with.
constexpr key_t jackRegistryLockKey = 0x282929;
constexpr uint32_t jackRegistryMagic = 0x4a41434b; // "JACK"
constexpr int jackRegistryPlaces = 8;
// magic, protocol (padded), type, size, header length, entry length
constexpr size_t jackRegistryHeaderFields = 24;
constexpr size_t jackRegistryHeaderLengthAt = 16;
constexpr size_t jackRegistryPidSize = 4;

class JackRegistryLock {
public:
    JackRegistryLock() : id_(semget(jackRegistryLockKey, 1, 0))
    {
        if (id_ >= 0)
            step(-1);
    }
    ~JackRegistryLock()
    {
        if (id_ >= 0)
            step(1);
    }
    // A copy would raise the semaphore a second time when destroyed.
    JackRegistryLock(const JackRegistryLock&) = delete;
    JackRegistryLock& operator=(const JackRegistryLock&) = delete;

private:
    void step(short by) const
    {
        // SEM_UNDO has the kernel take the step back if the process ends while holding the lock,
        // so others are not left waiting.
        sembuf op{0, by, SEM_UNDO};
        while (semop(id_, &op, 1) != 0 && errno == EINTR) {
        }
    }
    int id_;
};

} // namespace

bool visit(const std::function<bool(const Place&)>& visitor)
{
    const int fd = open(jackRegistryPath, O_RDWR);
    if (fd < 0)
        return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || size_t(st.st_size) < jackRegistryHeaderFields) {
        close(fd);
        return false;
    }
    void* mapped = mmap(nullptr, size_t(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED)
        return false;
    auto* bytes = static_cast<unsigned char*>(mapped);
    uint32_t seenMagic = 0;
    uint32_t headerLength = 0;
    std::memcpy(&seenMagic, bytes, sizeof seenMagic);
    std::memcpy(&headerLength, bytes + jackRegistryHeaderLengthAt, sizeof headerLength);
    // A header length of 1064 gives (1064 - 24) / 8 = 130, so place 2 starts at byte 284 and its
    // name has 126 bytes. A length of 24 or less gives 0, which the check below refuses.
    const size_t stride = headerLength > jackRegistryHeaderFields ? (headerLength - jackRegistryHeaderFields) / jackRegistryPlaces : 0;
    const bool valid = seenMagic == jackRegistryMagic && headerLength <= size_t(st.st_size)
        && (headerLength - jackRegistryHeaderFields) % jackRegistryPlaces == 0 && stride > jackRegistryPidSize;
    if (valid) {
        // Held while the visitor runs, so a visitor must not call visit itself: it would wait for
        // the semaphore its own caller holds.
        const JackRegistryLock lock;
        for (int i = 0; i < jackRegistryPlaces; ++i) {
            unsigned char* entry = bytes + jackRegistryHeaderFields + size_t(i) * stride;
            int32_t pid = 0;
            std::memcpy(&pid, entry, sizeof pid);
            if (pid == 0)
                continue;
            auto* name = reinterpret_cast<char*>(entry + jackRegistryPidSize);
            const QString full = QString::fromUtf8(name, qsizetype(strnlen(name, stride - jackRegistryPidSize)));
            // "jack-<uid>:<server>:"
            const QStringList parts = full.split(QLatin1Char(':'));
            // "jack-1000:studio:" gives the server "studio"; a name with no colon gives an empty
            // one.
            const Place place{pid_t(pid), parts.size() >= 2 ? parts.at(1) : QString()};
            if (!visitor(place))
                continue;
            // The name first and the process last: a place reads as free
            // only once it is wholly clear.
            std::memset(name, 0, stride - jackRegistryPidSize);
            std::atomic_thread_fence(std::memory_order_seq_cst);
            const int32_t none = 0;
            std::memcpy(entry, &none, sizeof none);
        }
    }
    munmap(mapped, size_t(st.st_size));
    return valid;
}

} // namespace JackRegistry
