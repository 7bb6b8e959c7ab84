/*
 * Fills a buffer from getrandom, or from /dev/urandom when the kernel lacks that call; both loops
 * repeat short reads until length is zero.
 */
#include "platform/PlatformRandom.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace {

bool ReadUrandom(unsigned char* at, uint32_t length)
{
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    while (length > 0) {
        const ssize_t n = read(fd, at, length);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file counts as failure too, otherwise the loop would never end.
        if (n <= 0) {
            close(fd);
            return false;
        }
        at += n;
        length -= uint32_t(n);
    }
    close(fd);
    return true;
}

}  // namespace

bool PlatformRandomBytes(void* buffer, uint32_t length)
{
    auto* at = static_cast<unsigned char*>(buffer);
    while (length > 0) {
        const ssize_t n = getrandom(at, length, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // at and length have moved past the bytes already filled.
            return errno == ENOSYS && ReadUrandom(at, length);
        }
        at += n;
        length -= uint32_t(n);
    }
    return true;
}
