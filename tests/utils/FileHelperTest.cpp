/*
 * Checks how FileHelper writes, reads, measures and removes files below a user directory that is a
 * fresh temporary folder. The fixture sets that process-wide directory before each test and clears
 * it afterwards. The tests compare the helper's answers with what is really on disk: whole
 * replacement, writes that cannot succeed, and names that lead out of the directory.
 */
#include "utils/FileHelper.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class FileHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        FileHelper::setUserDirectory(root.path());
    }
    // The setting is static and would otherwise still point to the deleted folder when the next
    // test starts.
    void TearDown() override { FileHelper::setUserDirectory({}); }

    // Hidden entries are listed too, so a leftover temporary file with a leading dot would be
    // seen.
    QStringList entries(const QString& folder) const {
        return QDir(root.filePath(folder))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir root;
};

TEST_F(FileHelperTest, WritesWholeFilesUnderTheUserDirectory) {
    const FileHelper file(QStringLiteral("abc"), QStringLiteral("halvex/cache/"));
    EXPECT_EQ(file.path(), root.filePath(QStringLiteral("halvex/cache/abc")));
    // exists() gives the size in bytes, or -1 for no file. It must not be read as a bool: -1 would
    // count as true and an empty file, 0, as false.
    EXPECT_EQ(file.exists(), -1);
    EXPECT_FALSE(file.read().has_value());

    // The first write makes the missing folders.
    ASSERT_TRUE(file.write(QByteArray(12345, 'x')));
    EXPECT_EQ(file.exists(), 12345);
    EXPECT_EQ(file.read(), QByteArray(12345, 'x'));

    // A second write replaces the content whole, leaving no temporary file behind.
    ASSERT_TRUE(file.write("short"));
    EXPECT_EQ(file.exists(), 5);
    EXPECT_EQ(file.read(), QByteArray("short"));
    EXPECT_EQ(entries(QStringLiteral("halvex/cache")), QStringList{QStringLiteral("abc")});

    // An empty file is a file: size 0, empty content, not "missing".
    ASSERT_TRUE(file.write({}));
    EXPECT_EQ(file.exists(), 0);
    // Fatal on purpose, because the next line dereferences the optional.
    ASSERT_TRUE(file.read().has_value());
    EXPECT_TRUE(file.read()->isEmpty());

    EXPECT_TRUE(file.remove());
    EXPECT_EQ(file.exists(), -1);
}

TEST_F(FileHelperTest, AFailedWriteReportsFailureAndLeavesNoPartialFile) {
    // The cache folder's place is taken by a plain file: no folder can be made.
    QFile blocker(root.filePath(QStringLiteral("halvex")));
    // Opening for writing creates the empty file whose name then blocks the folder.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(FileHelper(QStringLiteral("abc"), QStringLiteral("halvex/cache/")).write("data"));

    // The file's place is taken by a folder: the final rename fails.
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("pics/abc")));
    const FileHelper file(QStringLiteral("abc"), QStringLiteral("pics/"));
    EXPECT_FALSE(file.write(QByteArray(4096, 'y')));
    EXPECT_EQ(file.exists(), -1);
    EXPECT_FALSE(file.read().has_value());
    // Only the blocking folder is left, and it is empty: the failed write cleaned up after itself
    // beside it and inside it.
    EXPECT_EQ(entries(QStringLiteral("pics")), QStringList{QStringLiteral("abc")});
    EXPECT_TRUE(entries(QStringLiteral("pics/abc")).isEmpty());
}

TEST_F(FileHelperTest, NamesThatLeadOutsideTheUserDirectoryNameNoFile) {
    QFile outside(root.filePath(QStringLiteral("outside")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("secret");
    outside.close();
    const QString up = QStringLiteral("../") + QDir(root.path()).dirName() + u'/';
    // The user directory moves one level down, so "../outside" now names the file written above.
    FileHelper::setUserDirectory(root.filePath(QStringLiteral("home")));

    // The way out may lie in the folder, in the name, or in an absolute path. "a/../../" goes down
    // one level and up two. The last two names, ".." and the empty one, name no file at all.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("outside"), QStringLiteral("../")},
        {QStringLiteral("outside"), up},
        {QStringLiteral("outside"), QStringLiteral("a/../../")},
        {QStringLiteral("outside"), root.path() + u'/'},
        {QStringLiteral("../outside"), QStringLiteral("halvex/")},
        {QStringLiteral(".."), QStringLiteral("halvex/")},
        {QString(), QStringLiteral("halvex/")},
    };
    for (const auto& [name, folder] : cases) {
        SCOPED_TRACE((folder + u'|' + name).toStdString());
        const FileHelper file(name, folder);
        // Such a helper has an empty path, and each operation on it reports failure.
        EXPECT_TRUE(file.path().isEmpty());
        EXPECT_EQ(file.exists(), -1);
        EXPECT_FALSE(file.read().has_value());
        EXPECT_FALSE(file.write("overwritten"));
        EXPECT_FALSE(file.remove());
    }
    // Reading the original text back shows that neither write nor remove reached the file.
    ASSERT_TRUE(outside.open(QIODevice::ReadOnly));
    EXPECT_EQ(outside.readAll(), QByteArray("secret"));
}

} // namespace
