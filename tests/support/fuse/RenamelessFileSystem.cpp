// A FUSE file system for the tests: it passes every call through to a folder, except rename, which it
// refuses (ENOSYS, as a file system without the call answers), and with --no-links link too, like
// file systems of cameras, phones and archives. With --plain-renames it renames, but refuses every
// flag of renameat2 (EINVAL), as FAT through FUSE does.
// Usage: renameless_fs [--no-links] [--plain-renames] <folder> <mount point> [FUSE options].

#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

std::string source;  // the folder passed through to, absolute

std::string Under(const char *path) { return source + path; }

// 0, or the call's error as FUSE returns it.
int Result(int result) { return result < 0 ? -errno : 0; }

int GetAttributes(const char *path, struct stat *status, fuse_file_info *info)
{
    if (info != nullptr) return Result(fstat(int(info->fh), status));
    return Result(lstat(Under(path).c_str(), status));
}

int ReadFolder(const char *path, void *buffer, fuse_fill_dir_t fill, off_t, fuse_file_info *, fuse_readdir_flags)
{
    DIR *folder = opendir(Under(path).c_str());
    if (folder == nullptr) return -errno;
    while (const dirent *entry = readdir(folder))
    {
        if (fill(buffer, entry->d_name, nullptr, 0, fuse_fill_dir_flags(0)) != 0) break;
    }
    closedir(folder);
    return 0;
}

int Create(const char *path, mode_t mode, fuse_file_info *info)
{
    int fd = open(Under(path).c_str(), info->flags | O_NOFOLLOW, mode);
    if (fd < 0) return -errno;
    info->fh = uint64_t(fd);
    return 0;
}

int Open(const char *path, fuse_file_info *info)
{
    int fd = open(Under(path).c_str(), info->flags | O_NOFOLLOW);
    if (fd < 0) return -errno;
    info->fh = uint64_t(fd);
    return 0;
}

int Read(const char *, char *buffer, size_t size, off_t offset, fuse_file_info *info)
{
    ssize_t done = pread(int(info->fh), buffer, size, offset);
    return done < 0 ? -errno : int(done);
}

int Write(const char *, const char *buffer, size_t size, off_t offset, fuse_file_info *info)
{
    ssize_t done = pwrite(int(info->fh), buffer, size, offset);
    return done < 0 ? -errno : int(done);
}

int Release(const char *, fuse_file_info *info) { return Result(close(int(info->fh))); }

int Truncate(const char *path, off_t size, fuse_file_info *info)
{
    if (info != nullptr) return Result(ftruncate(int(info->fh), size));
    return Result(truncate(Under(path).c_str(), size));
}

int Unlink(const char *path) { return Result(unlink(Under(path).c_str())); }
int MakeFolder(const char *path, mode_t mode) { return Result(mkdir(Under(path).c_str(), mode)); }
int RemoveFolder(const char *path) { return Result(rmdir(Under(path).c_str())); }
int Link(const char *from, const char *to) { return Result(link(Under(from).c_str(), Under(to).c_str())); }
int MakeLink(const char *target, const char *path) { return Result(symlink(target, Under(path).c_str())); }

int ReadLink(const char *path, char *buffer, size_t size)
{
    ssize_t length = readlink(Under(path).c_str(), buffer, size - 1);
    if (length < 0) return -errno;
    buffer[length] = 0;
    return 0;
}

int RenamePlainly(const char *from, const char *to, unsigned int flags)
{
    if (flags != 0) return -EINVAL;
    return Result(rename(Under(from).c_str(), Under(to).c_str()));
}

int ChangeMode(const char *path, mode_t mode, fuse_file_info *) { return Result(chmod(Under(path).c_str(), mode)); }

int ChangeOwner(const char *path, uid_t user, gid_t group, fuse_file_info *)
{
    return Result(lchown(Under(path).c_str(), user, group));
}

int SetTimes(const char *path, const timespec times[2], fuse_file_info *)
{
    return Result(utimensat(AT_FDCWD, Under(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int Synchronize(const char *, int, fuse_file_info *info) { return Result(fsync(int(info->fh))); }
int Statistics(const char *, struct statvfs *status) { return Result(statvfs(source.c_str(), status)); }

}  // namespace

int main(int argc, char **argv)
{
    bool links = true, renames = false;
    while (argc > 1 && (std::string(argv[1]) == "--no-links" || std::string(argv[1]) == "--plain-renames"))
    {
        if (std::string(argv[1]) == "--no-links") links = false;
        else renames = true;
        argv[1] = argv[0];
        --argc;
        ++argv;
    }
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: renameless_fs [--no-links] [--plain-renames] <folder> <mount point> [FUSE options]\n");
        return 2;
    }
    char resolved[PATH_MAX];
    if (realpath(argv[1], resolved) == nullptr) return 2;
    source = resolved;

    fuse_operations operations = {};
    operations.getattr = GetAttributes;
    operations.readdir = ReadFolder;
    operations.create = Create;
    operations.open = Open;
    operations.read = Read;
    operations.write = Write;
    operations.release = Release;
    operations.truncate = Truncate;
    operations.unlink = Unlink;
    operations.mkdir = MakeFolder;
    operations.rmdir = RemoveFolder;
    if (links) operations.link = Link;
    operations.symlink = MakeLink;
    operations.readlink = ReadLink;
    operations.chmod = ChangeMode;
    operations.chown = ChangeOwner;
    operations.utimens = SetTimes;
    operations.fsync = Synchronize;
    operations.statfs = Statistics;
    // Without --plain-renames every rename, plain or with flags, is refused.
    if (renames) operations.rename = RenamePlainly;

    // The folder argument is ours; FUSE reads the mount point and its options.
    argv[1] = argv[0];
    return fuse_main(argc - 1, argv + 1, &operations, nullptr);
}
