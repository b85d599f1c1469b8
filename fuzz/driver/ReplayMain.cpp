// Replays every file of a corpus folder (or the files named) through the fuzz target, so
// that CI runs the corpus under the sanitizers without a fuzzing engine. Long fuzzing runs
// build the same target with AFL++'s GCC mode instead.
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static int RunFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string bytes = ss.str();
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return 1;
}

int main(int argc, char** argv)
{
    int runs = 0;
    for (int i = 1; i < argc; ++i) {
        struct stat st;
        if (stat(argv[i], &st) != 0) {
            fprintf(stderr, "no such corpus: %s\n", argv[i]);
            return 1;
        }
        if (S_ISDIR(st.st_mode)) {
            std::vector<std::string> names;
            if (DIR* d = opendir(argv[i])) {
                while (dirent* e = readdir(d))
                    if (e->d_name[0] != '.')
                        names.push_back(std::string(argv[i]) + "/" + e->d_name);
                closedir(d);
            }
            for (const std::string& n : names)
                runs += RunFile(n);
        } else {
            runs += RunFile(argv[i]);
        }
    }
    // An empty input is always worth a run.
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(""), 0);
    printf("replayed %d inputs\n", runs + 1);
    return 0;
}
