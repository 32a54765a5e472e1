// The development signing key of a build made with LORIMO_DEV_MODULE_KEY: makes the build's
// Ed25519 key pair once, and packs and signs the stand-in backend's demo game with it.
//
//   lorimo_devkey keypair <key folder> <header>
//       Makes <key folder>/module_key.pem (the private key, readable by its owner only) unless
//       it is there already, writes the public key as hexadecimal to module_key.pub, and
//       writes <header>, which declares only the public key, when its text changes.
//   lorimo_devkey package <private key> <module file> <version> <output folder>
//       Writes <output folder>/<Class>-<first 8 hex digits of the public key>.zip: a game
//       package with its descriptor, the module and the module's detached signature
//       (<module>.sig). Other <Class>-*.zip files there, made with earlier keys, go.
//
// Nothing here is installed; the private key never leaves the key folder.
#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrivateName = "module_key.pem";
constexpr const char* kPublicName = "module_key.pub";
// Raw Ed25519 sizes: a public key is 32 bytes and a signature 64. publicHex and sign refuse a
// result of any other length.
constexpr std::size_t kPublicBytes = 32;
constexpr std::size_t kSignatureBytes = 64;

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// Returns the exit status 1 so that a command can report and leave in one statement; main keeps 2
// for wrong usage.
int fail(const std::string& text) {
    std::fprintf(stderr, "lorimo_devkey: %s\n", text.c_str());
    return 1;
}

std::string errnoText(const std::string& what, const fs::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

// Nothing means the file could not be opened, while an empty file gives an empty string.
// writeIfChanged depends on the difference: a missing file is written even when the wanted text is
// empty.
std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes path through a temporary file beside it and a rename, so a reader never sees half.
bool writeFile(const fs::path& path, const std::string& bytes, mode_t mode = 0644) {
    // The temporary file sits in the target's own folder because rename can't move a file between
    // file systems. A leftover from an interrupted run is removed first, as O_EXCL would otherwise
    // refuse to create the file.
    const fs::path temp = path.parent_path() / ("." + path.filename().string() + ".tmp");
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    // write may take fewer bytes than it was given, so the loop goes on from the count already
    // done. On failure the temporary file is removed and the target keeps its old content.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += std::size_t(n);
    }
    // close is checked before the rename because some write errors are reported only there; the
    // target is replaced only after a clean close.
    if (::close(fd) != 0 || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// Writes path only when its text differs, so that what includes it is not rebuilt.
bool writeIfChanged(const fs::path& path, const std::string& text) {
    const auto old = readFile(path);
    // An equal file counts as success without being touched, so its modification time stays as it
    // was.
    return (old && *old == text) || writeFile(path, text);
}

std::string hex(const unsigned char* bytes, std::size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        // The high four bits come first: byte 0x3f gives 3 and then 15, written as "3f". The
        // digits are lowercase, which the file name pattern in package relies on.
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

std::optional<std::string> publicHex(EVP_PKEY* key) {
    unsigned char raw[kPublicBytes];
    // Goes in as the room in the buffer and comes back as the number of bytes written.
    std::size_t length = sizeof raw;
    if (EVP_PKEY_get_raw_public_key(key, raw, &length) != 1 || length != kPublicBytes)
        return std::nullopt;
    return hex(raw, length);
}

// Reads the private key; the file must be a regular file of ours, and its mode is narrowed to
// the owner if it was ever widened.
Key readPrivateKey(const fs::path& path, std::string& error) {
    Key none(nullptr, &EVP_PKEY_free);
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link. The checks
    // below use the open descriptor and not the path, so they apply to the very file that is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = errnoText("can't open", path);
        return none;
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        error = path.string() + " is not a regular file of this user";
        return none;
    }
    // 077 covers all group and other bits: mode 0644 leaves 044 and is narrowed to 0600, while
    // 0600 leaves 0 and is not touched. A key whose mode can't be narrowed is not used.
    if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0) {
        ::close(fd);
        error = errnoText("can't narrow the mode of", path);
        return none;
    }
    // From here the stream owns the descriptor and fclose closes both. When fdopen fails the
    // descriptor is still ours, so that branch closes it itself.
    FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        error = errnoText("can't read", path);
        return none;
    }
    Key key(PEM_read_PrivateKey(file, nullptr, nullptr, nullptr), &EVP_PKEY_free);
    std::fclose(file);
    // PEM can hold other kinds of key, so the type is checked too. A bad file is reported and left
    // in place; a new key is made only after someone removes it.
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519) {
        error = path.string() + " holds no Ed25519 private key (remove it to make a new one)";
        return none;
    }
    return key;
}

// Generates the key in memory, stores it as unencrypted PEM and returns it, so the caller need not
// read the file back. On failure the result is null and error holds the reason.
Key makePrivateKey(const fs::path& path, std::string& error) {
    Key none(nullptr, &EVP_PKEY_free);
    EVP_PKEY* made = nullptr;
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
        EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), &EVP_PKEY_CTX_free);
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &made) != 1) {
        error = "can't generate an Ed25519 key";
        return none;
    }
    // Takes ownership at once, so the key is freed on each error return below.
    Key key(made, &EVP_PKEY_free);
    // Created with the owner's rights only, under a temporary name, then renamed into place.
    const fs::path temp = path.parent_path() / ("." + path.filename().string() + ".tmp");
    ::unlink(temp.c_str());
    // The mode is given at creation, so there is no moment when others could open the file, as
    // there would be with a chmod afterwards.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = errnoText("can't create", temp);
        return none;
    }
    FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        ::unlink(temp.c_str());
        error = errnoText("can't write", temp);
        return none;
    }
    const bool written =
        PEM_write_PrivateKey(file, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // fclose stands first so that the stream is closed even when the PEM write failed, and so that
    // buffered data reaches the file before the rename. Any of the three failing removes the
    // temporary file, and no key is returned that was not stored.
    if (std::fclose(file) != 0 || !written || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        error = "can't write " + path.string();
        return none;
    }
    return key;
}

// Can be run on each build: an existing private key is kept, and the public file and the header
// are derived from it again, so either one comes back if it was deleted.
int keypair(const fs::path& folder, const fs::path& header) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return fail("can't create " + folder.string() + ": " + ec.message());
    // create_directories leaves an existing folder's mode alone, so the mode is set on each run
    // and not only for a new folder.
    if (::chmod(folder.c_str(), 0700) != 0)
        return fail(errnoText("can't set the mode of", folder));
    const fs::path privatePath = folder / kPrivateName;
    std::string error;
    struct stat st = {};
    // lstat looks at the name itself, so even a dangling link counts as existing. It then goes to
    // readPrivateKey, which refuses it, and is not replaced by a new key.
    const bool exists = ::lstat(privatePath.c_str(), &st) == 0;
    Key key = exists ? readPrivateKey(privatePath, error) : makePrivateKey(privatePath, error);
    if (!key)
        return fail(error);
    const auto pub = publicHex(key.get());
    if (!pub)
        return fail("can't read the public key");
    if (!writeIfChanged(folder / kPublicName, *pub + "\n"))
        return fail("can't write " + (folder / kPublicName).string());
    // The result is not checked here: if the folder is missing, writing the header below fails and
    // reports it.
    fs::create_directories(header.parent_path(), ec);
    const std::string text =
        "#pragma once\n"
        "// Generated by lorimo_devkey: the public half of this build folder's development\n"
        "// module key, trusted beside the configured maker keys.\n"
        "namespace devmodulekey {\n"
        "inline constexpr const char* kPublicKey = \"" +
        *pub +
        "\";\n"
        "} // namespace devmodulekey\n";
    if (!writeIfChanged(header, text))
        return fail("can't write " + header.string());
    // Printed only when a key was made, so repeated runs stay quiet. The eight digits are the same
    // ones package puts in its file names.
    if (!exists)
        std::printf("lorimo_devkey: made a development module key %s in %s\n",
                    pub->substr(0, 8).c_str(), folder.c_str());
    return 0;
}

// Returns the raw 64 byte signature, or nothing on failure. Ed25519 does its own hashing, so the
// digest argument must be null and the whole message goes through one EVP_DigestSign call instead
// of updates.
std::optional<std::string> sign(EVP_PKEY* key, const std::string& bytes) {
    std::string signature(kSignatureBytes, '\0');
    std::size_t length = signature.size();
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key) != 1 ||
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != 1 ||
        length != kSignatureBytes)
        return std::nullopt;
    return signature;
}

// One member of the archive. A folder has a name ending in a slash and no data.
struct Entry {
    std::string name;
    std::string data;
    bool folder = false;
};

// Builds the archive in memory, with the entries in the order given, and returns its bytes, or
// nothing if any step fails.
std::optional<std::string> zip(const std::vector<Entry>& entries) {
    std::unique_ptr<archive, decltype(&archive_write_free)> a(archive_write_new(),
                                                              &archive_write_free);
    std::string out;
    // libarchive hands over each finished block here. The callback must return the number of bytes
    // it took, as a smaller number would count as a short or failed write.
    auto writeCb = [](archive*, void* data, const void* buffer, size_t length) -> la_ssize_t {
        static_cast<std::string*>(data)->append(static_cast<const char*>(buffer), length);
        return la_ssize_t(length);
    };
    if (!a || archive_write_set_format_zip(a.get()) != ARCHIVE_OK ||
        archive_write_open(a.get(), &out, nullptr, writeCb, nullptr) != ARCHIVE_OK)
        return std::nullopt;
    for (const Entry& e : entries) {
        std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(),
                                                                            &archive_entry_free);
        archive_entry_set_pathname(entry.get(), e.name.c_str());
        archive_entry_set_filetype(entry.get(), e.folder ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(entry.get(), e.folder ? 0755 : 0644);
        archive_entry_set_size(entry.get(), la_int64_t(e.data.size()));
        // A fixed time keeps the moment of packing out of the archive.
        archive_entry_set_mtime(entry.get(), 0, 0);
        if (archive_write_header(a.get(), entry.get()) != ARCHIVE_OK)
            return std::nullopt;
        // A folder or an empty file has only its header. For the rest, a count below the full size
        // is a failure too.
        if (!e.data.empty() &&
            archive_write_data(a.get(), e.data.data(), e.data.size()) != la_ssize_t(e.data.size()))
            return std::nullopt;
    }
    // Closing writes the zip's central directory, so out is a complete archive only after this
    // succeeds.
    if (archive_write_close(a.get()) != ARCHIVE_OK)
        return std::nullopt;
    return out;
}

// Checks the names, signs the module and packs everything in memory before it touches the output
// folder, so a failure up to that point leaves the existing packages alone.
int package(const fs::path& privatePath, const fs::path& module, const std::string& version,
            const fs::path& outFolder) {
    std::string error;
    const Key key = readPrivateKey(privatePath, error);
    if (!key)
        return fail(error);
    const auto pub = publicHex(key.get());
    const auto bytes = readFile(module);
    if (!pub || !bytes)
        return fail("can't read " + module.string());
    const std::string moduleName = module.filename().string();
    // The class is the file name up to the first dot: Demo.so gives Demo, and so does Demo.so.1. A
    // name without a dot is used whole.
    const std::string cls = moduleName.substr(0, moduleName.find('.'));
    static const std::regex plain("^[A-Za-z0-9_]+$");
    // Both values go into the XML without escaping, and the class also into a file name and a
    // regular expression, so only characters with no special meaning there may pass. A class with
    // a hyphen or a version such as 1.0b is refused.
    if (!std::regex_match(cls, plain) || !std::regex_match(version, std::regex("^[0-9.]+$")))
        return fail("the module's class or the version is not plain");
    // Signs the same bytes in memory that are packed below, so the signature and the module match
    // even if the file changes meanwhile.
    const auto signature = sign(key.get(), *bytes);
    if (!signature)
        return fail("can't sign " + module.string());
    const std::string descriptor = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                   "<application>\n"
                                   "  <id>" +
                                   cls +
                                   "</id>\n"
                                   "  <versionNumber>" +
                                   version +
                                   "</versionNumber>\n"
                                   "  <initialWindow>\n"
                                   "    <content>" +
                                   moduleName +
                                   "</content>\n"
                                   "  </initialWindow>\n"
                                   "</application>\n";
    // The descriptor's content element, the module entry and the .sig entry all use moduleName and
    // have to stay in step.
    const auto archive = zip({{"META-INF/", {}, true},
                              {"META-INF/application.xml", descriptor},
                              {moduleName, *bytes},
                              {moduleName + ".sig", *signature}});
    if (!archive)
        return fail("can't pack the package");
    std::error_code ec;
    fs::create_directories(outFolder, ec);
    if (ec)
        return fail("can't create " + outFolder.string() + ": " + ec.message());
    // With class Demo and a public key starting 3fa9c01b this is Demo-3fa9c01b.zip. The same key
    // gives the same name, so a new build replaces its own package.
    const std::string name = cls + "-" + pub->substr(0, 8) + ".zip";
    if (!writeFile(outFolder / name, *archive))
        return fail("can't write " + (outFolder / name).string());
    // Packages signed with an earlier key of this folder would only fail their check.
    const std::regex earlier("^" + cls + "-[0-9a-f]{8}\\.zip$");
    // Runs only after the new package is in place. The pattern is anchored and needs the hyphen
    // right after the class, so Demo2-3fa9c01b.zip is kept when Demo is packed. A file that can't
    // be removed does not change the result.
    for (const auto& item : fs::directory_iterator(outFolder, ec)) {
        const std::string other = item.path().filename().string();
        if (other != name && std::regex_match(other, earlier))
            fs::remove(item.path(), ec);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Leaves out the program's name, so the sizes below count the command and its operands.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "keypair")
        return keypair(args[1], args[2]);
    if (args.size() == 5 && args[0] == "package")
        return package(args[1], args[2], args[3], args[4]);
    std::fprintf(stderr,
                 "usage: lorimo_devkey keypair <key folder> <header>\n"
                 "       lorimo_devkey package <private key> <module> <version> <folder>\n");
    return 2;
}
