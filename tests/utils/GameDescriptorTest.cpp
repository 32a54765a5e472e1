/*
 * Checks the functions that turn a game's XML descriptor into a version and an entry module.
 * versionCode packs a dotted version into a number, parse and read extract the two texts, and the
 * module path is then judged twice. isSafeModulePath looks at the text alone, while
 * moduleFileInside looks at the disk, where links can lead elsewhere.
 */
#include "utils/GameDescriptor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace gamedescriptor;

TEST(GameDescriptorTest, VersionCodes) {
    // Each part is added after multiplying the code so far by 1000: "1.3.7" gives (1 * 1000 + 3) *
    // 1000 + 7 = 1003007. A part that is no number counts as 0, and a part may carry over, so
    // "1.1000" equals "2.0". Results wrap at 32 bits. "1.3" gives less than "1.2.9", so codes
    // compare meaningfully only between versions with equally many parts.
    const std::vector<std::pair<QString, quint32>> cases{
        {"1.3.7", 1003007},
        {"1.0.10", 1000010},
        {"1.0.9", 1000009},
        {"1.3", 1003},
        {"1.2.9", 1002009},
        {"1.2.0", 1002000},
        {"1.2", 1002},
        {"1.1000", 2000},
        {"2.0", 2000},
        {"1.a", 1000},
        {"", 0},
        {"1.0.0.0.1", 3567587329U},
        {"-1", 4294967295U},
        {" 1 . 2 ", 1002},
        {QString(), 0},
    };
    for (const auto& [text, code] : cases)
        EXPECT_EQ(versionCode(text), code) << text.toStdString();
}

TEST(GameDescriptorTest, ReadsFirstVersionAndFirstWindowContentByLocalName) {
    // The content inside <other> is skipped because it is not a direct child of initialWindow.
    // Blanks around both texts are trimmed, and later duplicates are ignored.
    const auto plain = parse(R"(<application>
        <versionNumber> 1.2.9 </versionNumber><versionNumber>9</versionNumber>
        <nested><versionNumber>8</versionNumber></nested>
        <initialWindow><other><content>no</content></other><content> Cards.main.so </content>
          <content>second</content></initialWindow>
        <initialWindow><content>later</content></initialWindow></application>)");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->versionNumber, "1.2.9");
    EXPECT_EQ(plain->content, "Cards.main.so");

    // Prefixes and namespaces differ between the elements here; only the local names count.
    const auto spaced = parse(R"(<a:application xmlns:a="http://ns/app/1.0" xmlns="http://ns/x">
        <a:versionNumber>1.3</a:versionNumber>
        <initialWindow><content>G.so</content></initialWindow></a:application>)");
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->versionNumber, "1.3");
    EXPECT_EQ(spaced->content, "G.so");

    // Well-formed XML without these elements yields a descriptor with empty texts, unlike a
    // refusal, which yields no value.
    const auto bare = parse("<application/>");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->versionNumber, "");
    EXPECT_EQ(bare->content, "");
}

TEST(GameDescriptorTest, RefusesWhatIsNotXmlOrTooBigAndResolvesNoEntity) {
    EXPECT_FALSE(parse("not xml"));
    EXPECT_FALSE(parse("<application><versionNumber>1</application>"));
    EXPECT_FALSE(parse(""));
    const QByteArray head = "<application><versionNumber>1</versionNumber>";
    const QByteArray tail = "</application>";
    // The padding makes the document exactly one byte longer than kMaxDescriptorBytes. Taking one
    // blank out again brings it to the limit itself, which is accepted.
    QByteArray big =
        head + QByteArray(kMaxDescriptorBytes - head.size() - tail.size() + 1, ' ') + tail;
    EXPECT_FALSE(parse(big));
    big.remove(head.size(), 1);
    EXPECT_TRUE(parse(big));
    const auto entity = parse(R"(<!DOCTYPE a [<!ENTITY x SYSTEM "file:///etc/hostname">]>
        <application><versionNumber>&x;</versionNumber></application>)");
    // Refusing the document or leaving the version empty are both fine; the content of the named
    // file must not turn up.
    EXPECT_TRUE(!entity || entity->versionNumber.isEmpty());

    QTemporaryDir dir;
    EXPECT_FALSE(read(dir.filePath("missing.xml")));
    EXPECT_FALSE(read(dir.path())); // a folder
    QFile f(dir.filePath("d.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<application><versionNumber>1.0</versionNumber></application>");
    f.close();
    ASSERT_TRUE(read(f.fileName()));
    EXPECT_EQ(read(f.fileName())->versionNumber, "1.0");
}

TEST(GameDescriptorTest, EntryModuleMustStayInsideThePackage) {
    // The null character is appended separately because a plain string literal would end at it.
    for (const QString& bad : QStringList{"", "/abs/x.so", "../x.so", "a/../../x.so", "a\\b.so",
                                          "a\nb", QString("a") + QChar(0) + "b", "..", "sub/.."})
        EXPECT_FALSE(isSafeModulePath(bad)) << bad.toStdString();
    // Nothing is percent-decoded, so "%2e%2e" is an ordinary folder name and passes as text. The
    // disk check at the end refuses it, as no such file exists.
    for (const QString& good :
         QStringList{"x.so", "./x.so", "a//b.so", "%2e%2e/x.so", "sub/./x.so"})
        EXPECT_TRUE(isSafeModulePath(good)) << good.toStdString();

    QTemporaryDir root;
    QDir(root.path()).mkpath("pkg/sub");
    QDir(root.path()).mkpath("outside");
    for (const char* name : {"pkg/sub/x.so", "outside/y.so"}) {
        QFile f(root.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Both links lie inside the package but lead out of it, one directly to a file and one through
    // a folder.
    QFile::link(root.filePath("outside/y.so"), root.filePath("pkg/out.so"));
    QFile::link(root.filePath("outside"), root.filePath("pkg/outdir"));
    const QString pkg = root.filePath("pkg");
    // The expected path is canonical too, since the temporary folder may itself be reached through
    // a link.
    EXPECT_EQ(moduleFileInside(pkg, "sub/x.so"),
              QFileInfo(root.filePath("pkg/sub/x.so")).canonicalFilePath());
    EXPECT_FALSE(moduleFileInside(pkg, "out.so"));
    EXPECT_FALSE(moduleFileInside(pkg, "outdir/y.so"));
    EXPECT_FALSE(moduleFileInside(pkg, "sub"));
    EXPECT_FALSE(moduleFileInside(pkg, "gone.so"));
    EXPECT_FALSE(moduleFileInside(pkg, "%2e%2e/outside/y.so"));
}

} // namespace
