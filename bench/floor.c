/* The least work a program can do with a .bar archive: the floors that the
 * comparison (quorvel_compare run) measures the engine against. Plain C and
 * plain system calls, nothing checked beyond what the calls report.
 *
 *   quorvel_floor open FILE         reads the header and the directory in one
 *                                   pass, one strdup per name, and exits
 *   quorvel_floor extract FILE DIR  the same, then per entry: its folders when
 *                                   not made yet, one open(O_CREAT|O_EXCL)
 *                                   relative to DIR, one pread, one write,
 *                                   one close
 *   quorvel_floor copy FILE OUT     copy_file_range of the whole of FILE,
 *                                   from offset 0, into the new file OUT
 *
 * Each prints "ms=<time of the work> peak=<peak KiB> base=<peak KiB before
 * it> entries=<count>" and exits without releasing anything.
 *
 * Layout (32-bit little-endian): entry count at 12, directory position D at
 * 20; at D one table entry T(i) per entry; record i at D + 4N + T(i): data
 * position, data length, 12 unused bytes, the name up to a zero byte. */

#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

struct Entry {
    char* name;
    int32_t position;
    int32_t length;
};

static void Fail(const char* what, const char* path)
{
    fprintf(stderr, "quorvel_floor: %s %s: %s\n", what, path, strerror(errno));
    exit(1);
}

static long PeakKiB(void)
{
    FILE* status = fopen("/proc/self/status", "r");
    char line[256];
    long kib = 0;
    if (status == NULL)
        return 0;
    while (fgets(line, sizeof line, status) != NULL)
        if (strncmp(line, "VmHWM:", 6) == 0)
            kib = atol(line + 6);
    fclose(status);
    return kib;
}

static double NowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

static int32_t Int32(const unsigned char* p)
{
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

static void ReadFully(int fd, void* buffer, size_t count, const char* path)
{
    char* p = buffer;
    while (count > 0) {
        const ssize_t n = read(fd, p, count);
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            Fail("cannot read", path);
        }
        p += n;
        count -= (size_t)n;
    }
}

/* The header, then the table and the records in one sequential read from D
 * to the end of the last record's name (the file's end bounds it). */
static struct Entry* ReadDirectory(int fd, const char* path, int32_t* count)
{
    unsigned char header[24];
    struct stat st;
    ReadFully(fd, header, sizeof header, path);
    if (fstat(fd, &st) != 0)
        Fail("cannot stat", path);
    const int32_t n = Int32(header + 12);
    const int64_t d = Int32(header + 20);
    *count = n;
    if (n <= 0)
        return NULL;
    if (lseek(fd, (off_t)d, SEEK_SET) < 0)
        Fail("cannot seek in", path);

    /* The table first, to know where the last record starts. */
    const size_t tableBytes = (size_t)4 * (size_t)n;
    unsigned char* table = malloc(tableBytes);
    if (table == NULL)
        Fail("no memory for the directory of", path);
    ReadFully(fd, table, tableBytes, path);
    const int64_t lastRecord = Int32(table + tableBytes - 4);
    int64_t recordsBytes = lastRecord + 20 + 256;
    if (d + (int64_t)tableBytes + recordsBytes > (int64_t)st.st_size)
        recordsBytes = (int64_t)st.st_size - d - (int64_t)tableBytes;
    unsigned char* records = malloc((size_t)recordsBytes);
    if (records == NULL)
        Fail("no memory for the directory of", path);
    ReadFully(fd, records, (size_t)recordsBytes, path);

    struct Entry* entries = malloc(sizeof(struct Entry) * (size_t)n);
    if (entries == NULL)
        Fail("no memory for the directory of", path);
    for (int32_t i = 0; i < n; ++i) {
        const unsigned char* record = records + Int32(table + 4 * (size_t)i);
        entries[i].position = Int32(record);
        entries[i].length = Int32(record + 4);
        entries[i].name = strdup((const char*)record + 20);
        if (entries[i].name == NULL)
            Fail("no memory for the directory of", path);
    }
    free(records);
    free(table);
    return entries;
}

/* Makes the folders of path (relative to the folder root) that the previous
 * entry's folders do not already cover. */
static void MakeFolders(int root, char* path, char* made, size_t* madeLength)
{
    char* slash = strrchr(path, '/');
    if (slash == NULL)
        return;
    const size_t length = (size_t)(slash - path);
    if (length == *madeLength && memcmp(path, made, length) == 0)
        return;
    /* The levels shared with the folder made last exist already. */
    size_t k = 0;
    size_t first = 0; /* the first level to make starts here */
    for (; k < length && k < *madeLength && path[k] == made[k]; ++k)
        if (path[k] == '/')
            first = k + 1;
    if (k == *madeLength && (k == length || path[k] == '/'))
        first = k + 1;
    if (k == length && k < *madeLength && made[k] == '/')
        first = length + 1;
    for (size_t j = first; j <= length; ++j) {
        if (j != length && path[j] != '/')
            continue;
        path[j] = '\0';
        if (mkdirat(root, path, 0777) != 0 && errno != EEXIST)
            Fail("cannot make the folder", path);
        path[j] = '/';
    }
    memcpy(made, path, length);
    *madeLength = length;
}

/* Every entry, each file opened relative to the target folder, as the
 * shortest path walk an extractor can have. */
static void Extract(int archive, const char* file, const struct Entry* entries, int32_t n, const char* where)
{
    const int root = open(where, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    char path[4096];
    char made[4096];
    size_t madeLength = 0;
    char* buffer = NULL;
    size_t bufferSize = 0;
    if (root < 0)
        Fail("cannot open the folder", where);
    for (int32_t i = 0; i < n; ++i) {
        const size_t nameLength = strlen(entries[i].name);
        if (nameLength >= sizeof path)
            continue;
        for (size_t k = 0; k <= nameLength; ++k)
            path[k] = entries[i].name[k] == '\\' ? '/' : entries[i].name[k];
        MakeFolders(root, path, made, &madeLength);

        const size_t length = (size_t)entries[i].length;
        if (length > bufferSize) {
            free(buffer);
            bufferSize = length;
            buffer = malloc(bufferSize);
            if (buffer == NULL)
                Fail("no memory for", path);
        }
        const int out = openat(root, path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (out < 0)
            Fail("cannot create", path);
        if (pread(archive, buffer, length, (off_t)entries[i].position) != (ssize_t)length)
            Fail("cannot read", file);
        if (write(out, buffer, length) != (ssize_t)length)
            Fail("cannot write", path);
        if (close(out) != 0)
            Fail("cannot close", path);
    }
}

static void Copy(int archive, const char* file, const char* target)
{
    struct stat st;
    if (fstat(archive, &st) != 0)
        Fail("cannot stat", file);
    const int out = open(target, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0)
        Fail("cannot create", target);
    off_t from = 0;
    for (size_t left = (size_t)st.st_size; left > 0;) {
        const ssize_t n = copy_file_range(archive, &from, out, NULL, left, 0);
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            Fail("cannot copy to", target);
        }
        left -= (size_t)n;
    }
    if (close(out) != 0)
        Fail("cannot close", target);
}

int main(int argc, char** argv)
{
    const int open_ = argc == 3 && strcmp(argv[1], "open") == 0;
    const int extract = argc == 4 && strcmp(argv[1], "extract") == 0;
    const int copy = argc == 4 && strcmp(argv[1], "copy") == 0;
    if (!open_ && !extract && !copy) {
        fprintf(stderr, "usage: %s open FILE | extract FILE DIR | copy FILE OUT\n", argv[0]);
        return 2;
    }
    const long base = PeakKiB();
    const double start = NowMs();
    const int archive = open(argv[2], O_RDONLY | O_CLOEXEC);
    if (archive < 0)
        Fail("cannot open", argv[2]);
    int32_t n = 0;
    if (copy) {
        Copy(archive, argv[2], argv[3]);
    } else {
        const struct Entry* entries = ReadDirectory(archive, argv[2], &n);
        if (extract)
            Extract(archive, argv[2], entries, n, argv[3]);
    }
    const double end = NowMs();
    printf("ms=%.3f peak=%ld base=%ld entries=%d\n", end - start, PeakKiB(), base, (int)n);
    fflush(stdout);
    _exit(0);
}
