#include "QelVolumes.h"

#ifdef __linux__
#include <sys/vfs.h>
#else
#include <sys/mount.h>
#include <sys/param.h>
#endif

#include <cstdint>

namespace qelfolders {

#ifdef __linux__

namespace {

struct Magic {
    uint32_t type;
    VolumeClass kind;
};

// Magic numbers of <linux/magic.h> and of the file systems that define their
// own; anything else counts as a file system of another platform.
constexpr Magic kMagics[] = {
    {0xEF53, VolumeClass::Native},           // ext2, ext3, ext4
    {0x58465342, VolumeClass::Native},       // xfs
    {0x9123683E, VolumeClass::Native},       // btrfs
    {0x01021994, VolumeClass::Native},       // tmpfs
    {0x858458F6, VolumeClass::Native},       // ramfs
    {0x794C7630, VolumeClass::Native},       // overlayfs
    {0xF2F52010, VolumeClass::Native},       // f2fs
    {0x2FC12FC1, VolumeClass::Native},       // zfs
    {0xCA451A4E, VolumeClass::Native},       // bcachefs
    {0x3153464A, VolumeClass::Native},       // jfs
    {0x52654973, VolumeClass::Native},       // reiserfs
    {0x73717368, VolumeClass::Native},       // squashfs
    {0xE0F5E1E2, VolumeClass::Native},       // erofs
    {0x28CD3D45, VolumeClass::Native},       // cramfs
    {0x9660, VolumeClass::Native},           // iso9660
    {0x15013346, VolumeClass::Native},       // udf
    {0x4D44, VolumeClass::ForeignLocal},     // msdos, vfat
    {0x2011BAB0, VolumeClass::ForeignLocal}, // exfat
    {0x5346544E, VolumeClass::ForeignLocal}, // ntfs, ntfs3
    {0x4244, VolumeClass::ForeignLocal},     // hfs
    {0x482B, VolumeClass::ForeignLocal},     // hfsplus
    {0x517B, VolumeClass::Smb},              // smbfs
    {0xFF534D42, VolumeClass::Smb},          // cifs
    {0xFE534D42, VolumeClass::Smb},          // smb2
    {0x6969, VolumeClass::OtherRemote},      // nfs
    {0x65735546, VolumeClass::OtherRemote},  // fuse
    {0x01021997, VolumeClass::OtherRemote},  // 9p
    {0x00C36400, VolumeClass::OtherRemote},  // ceph
    {0x5346414F, VolumeClass::OtherRemote},  // afs
    {0x73757245, VolumeClass::OtherRemote},  // coda
    {0x47504653, VolumeClass::OtherRemote},  // gpfs
    {0x0BD00BD0, VolumeClass::OtherRemote},  // lustre
};

} // namespace

VolumeClass ClassifyFileSystemType(unsigned long type)
{
    for (const Magic& m : kMagics)
        if (m.type == static_cast<uint32_t>(type))
            return m.kind;
    return VolumeClass::ForeignLocal;
}

VolumeClass ClassifyVolume(const std::string& path)
{
    struct statfs info;
    if (path.empty() || statfs(path.c_str(), &info) != 0)
        return VolumeClass::Missing;
    return ClassifyFileSystemType(static_cast<unsigned long>(info.f_type));
}

#else

VolumeClass ClassifyFileSystemName(const std::string& name)
{
    if (name == "apfs" || name == "hfs")
        return VolumeClass::Native;
    if (name == "smbfs")
        return VolumeClass::Smb;
    if (name == "afpfs")
        return VolumeClass::Afp;
    if (name == "nfs" || name == "webdav" || name == "macfuse" || name == "osxfuse")
        return VolumeClass::OtherRemote;
    return VolumeClass::ForeignLocal;
}

VolumeClass ClassifyVolume(const std::string& path)
{
    struct statfs info;
    if (path.empty() || statfs(path.c_str(), &info) != 0)
        return VolumeClass::Missing;
    return ClassifyFileSystemName(info.f_fstypename);
}

#endif

} // namespace qelfolders
