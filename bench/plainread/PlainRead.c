/* tavelin-plainread FOLDER [FOLDER...]
 * The plain counterpart of a whole-process load: every building and tenancy file of the
 * folders (*.BLD, *.TVL, any case) opened, read whole into one buffer and closed, nothing
 * else. Benchmarks time it as a process beside the program's own load of the same files.
 * Prints the number of files and bytes read; exits 1 when a file could not be read. */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

static int IsRecordFile(const char* name) {
    size_t n = strlen(name);
    return n > 4 &&
           (strcasecmp(name + n - 4, ".BLD") == 0 || strcasecmp(name + n - 4, ".TVL") == 0);
}

int main(int argc, char** argv) {
    static char buffer[1 << 16];
    char path[4096];
    unsigned long nFiles = 0;
    unsigned long long nBytes = 0;
    int nFailed = 0;
    for (int a = 1; a < argc; ++a) {
        DIR* dir = opendir(argv[a]);
        if (!dir)
            return 1;
        struct dirent* e;
        while ((e = readdir(dir)) != NULL) {
            if (!IsRecordFile(e->d_name))
                continue;
            snprintf(path, sizeof path, "%s/%s", argv[a], e->d_name);
            int fd = open(path, O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                ++nFailed;
                continue;
            }
            ssize_t n;
            while ((n = read(fd, buffer, sizeof buffer)) > 0)
                nBytes += (unsigned long long)n;
            if (n < 0)
                ++nFailed;
            close(fd);
            ++nFiles;
        }
        closedir(dir);
    }
    printf("%lu files, %llu bytes\n", nFiles, nBytes);
    return nFailed ? 1 : 0;
}
