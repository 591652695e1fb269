#pragma once

// The kind of volume that holds a path, from statfs. Callers map the kinds to
// their own numbers (the volume kind of a path, the lock test of the locked
// copy).

#include <string>

namespace qelfolders {

enum class VolumeClass {
    Missing,      // statfs fails: nothing at the path, or no such volume
    Native,       // a local file system of the platform (ext4, xfs, btrfs, tmpfs, overlay, APFS, HFS, ...)
    ForeignLocal, // a local file system of another platform (FAT, exFAT, NTFS, HFS on Linux, ...)
    Smb,          // SMB or CIFS
    Afp,          // Apple Filing Protocol; never on Linux
    OtherRemote,  // any other network or user-space file system (NFS, FUSE, 9p, Ceph, ...)
};

// The class of the volume that holds the path (bytes as given, not converted).
VolumeClass ClassifyVolume(const std::string& path);

#ifdef __linux__
// The class of a file-system type as statfs reports it in f_type.
VolumeClass ClassifyFileSystemType(unsigned long type);
#else
// The class of a file-system type name as statfs reports it in f_fstypename.
VolumeClass ClassifyFileSystemName(const std::string& name);
#endif

} // namespace qelfolders
