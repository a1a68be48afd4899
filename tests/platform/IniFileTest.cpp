// Tests of INI files: values read back, the layout of rewritten files, and the failures.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/IniFile.h"

namespace platform {
namespace {

// Each test works on a file in its own temporary folder. Input is written and results are read as
// raw bytes, apart from the class under test, so the exact layout on disk can be checked as well
// as the values.
class IniFileTest : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("PORT.INI")) const { return dir_.filePath(name); }

    // The file is closed, and so flushed, when the function returns. A reader created afterwards
    // sees all the bytes.
    void writeBytes(const QByteArray& bytes) const {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A file that cannot be opened gives the same empty result as an empty file, so absence is
    // tested with QFile::exists instead.
    QByteArray readBytes() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

TEST_F(IniFileTest, values_written_read_back) {
    IniFile ini(path());
    ini.writeString("F_Pallet", "Port", "LPT1");
    ini.writeInteger("Serial", "BaudRate", 9600);
    ini.writeBool("Serial", "DiscardNull", true);
    ini.writeBool("Serial", "Parity", false);

    // The writer is still alive here, so each write must have reached the disk by itself. The
    // defaults passed below differ from the stored values, so a failed lookup cannot pass by
    // chance.
    const IniFile reread(path());
    EXPECT_EQ(reread.readString("F_Pallet", "Port", "PRN"), "LPT1");
    EXPECT_EQ(reread.readInteger("Serial", "BaudRate", 0), 9600);
    EXPECT_TRUE(reread.readBool("Serial", "DiscardNull", false));
    EXPECT_FALSE(reread.readBool("Serial", "Parity", true));
    EXPECT_EQ(readBytes(),
              "[F_Pallet]\r\nPort=LPT1\r\n[Serial]\r\nBaudRate=9600\r\nDiscardNull=1\r\nParity=0\r\n");
}

// A key with nothing after the equals sign exists, so as text it gives "" and not the default, but
// as a number it does give the default. Integers may be hexadecimal in two spellings: 0x1F is 31
// and $10 is 16. A nonzero number reads as true, and decimals may use a point or a comma.
TEST_F(IniFileTest, missing_keys_sections_and_bad_numbers_give_the_defaults) {
    writeBytes("[A]\nText=abc\nEmpty=\nHex=0x1F\nDollar=$10\nPoint=1.5\nComma=1,5\n");
    const IniFile ini(path());
    EXPECT_EQ(ini.readString("A", "Missing", "PRN"), "PRN");
    EXPECT_EQ(ini.readString("Missing", "Text", "PRN"), "PRN");
    EXPECT_EQ(ini.readString("A", "Empty", "PRN"), "");
    EXPECT_EQ(ini.readInteger("A", "Text", -1), -1);
    EXPECT_EQ(ini.readInteger("A", "Empty", -1), -1);
    EXPECT_EQ(ini.readInteger("A", "Hex", -1), 31);
    EXPECT_EQ(ini.readInteger("A", "Dollar", -1), 16);
    EXPECT_TRUE(ini.readBool("A", "Text", true));
    EXPECT_TRUE(ini.readBool("A", "Hex", false));
    EXPECT_EQ(ini.readFloat("A", "Point", 0), 1.5);
    EXPECT_EQ(ini.readFloat("A", "Comma", 0), 1.5);
    EXPECT_EQ(ini.readFloat("A", "Text", 2.5), 2.5);
}

TEST_F(IniFileTest, names_match_without_regard_to_case_and_values_are_trimmed) {
    writeBytes("[ PORTA ]\n  PORT =  COM2  \nQuoted=\"  a b  \"\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readString("porta", "port", ""), "COM2");
    EXPECT_EQ(ini.readString("Porta", "quoted", ""), "  a b  ");
    EXPECT_TRUE(ini.valueExists("porta", "PORT"));

    ini.writeString("porta", "port", "COM3");
    // The changed line keeps the key's spelling from the file but loses the blanks around it. The
    // section header and the quoted line were not touched and stay as they were, apart from the
    // line ends.
    EXPECT_EQ(readBytes(), "[ PORTA ]\r\nPORT=COM3\r\nQuoted=\"  a b  \"\r\n");
}

TEST_F(IniFileTest, rewriting_keeps_comments_blank_lines_and_order) {
    writeBytes("; port settings\n[A]\nx=1\n\n; about B\n[B]\ny=2\nnot a key\n");
    IniFile ini(path());
    // A new key goes after the last key of its section and before the blank line, so the comment
    // about B stays next to B. A new section goes to the end, and a line that is no key is kept.
    ini.writeString("A", "z", "3");
    ini.writeString("B", "y", "5");
    ini.writeString("C", "w", "6");
    EXPECT_EQ(readBytes(),
              "; port settings\r\n[A]\r\nx=1\r\nz=3\r\n\r\n"
              "; about B\r\n[B]\r\ny=5\r\nnot a key\r\n[C]\r\nw=6\r\n");
}

TEST_F(IniFileTest, reads_both_line_ends) {
    writeBytes("[A]\r\nk=v\r\n[B]\nk=w\n");
    const IniFile ini(path());
    EXPECT_EQ(ini.readString("A", "k", ""), "v");
    EXPECT_EQ(ini.readString("B", "k", ""), "w");
}

TEST_F(IniFileTest, reads_utf8_and_falls_back_to_latin1) {
    // The byte E3 followed by "o" is not valid UTF-8, which makes the reader take the file as
    // Latin-1.
    writeBytes("[A]\nnome=Jo\xe3o\n");
    EXPECT_EQ(IniFile(path()).readString("A", "nome", ""), QString::fromUtf8("João"));

    IniFile ini(path());
    ini.writeString("A", "nome", QString::fromUtf8("Manutenção"));
    // Rewriting always produces UTF-8, whatever was read: "ç" becomes C3 A7 and "ã" becomes C3 A3.
    EXPECT_EQ(readBytes(), "[A]\r\nnome=Manuten\xc3\xa7\xc3\xa3o\r\n");
    EXPECT_EQ(ini.readString("A", "nome", ""), QString::fromUtf8("Manutenção"));
}

// Listing and existence differ for sections: [Empty] is listed but does not count as existing. A
// key without a value does count, so [A] exists through "k=" alone. The commented c=3 is no key.
TEST_F(IniFileTest, lists_sections_and_keys_in_file_order) {
    writeBytes("[Z]\nb=1\na=2\n; c=3\n[Empty]\n[A]\nk=\n");
    const IniFile ini(path());
    EXPECT_EQ(ini.readSections(), QStringList({"Z", "Empty", "A"}));
    EXPECT_EQ(ini.readSection("z"), QStringList({"b", "a"}));
    EXPECT_TRUE(ini.sectionExists("A"));
    EXPECT_FALSE(ini.sectionExists("Empty"));  // a section without keys does not count
    EXPECT_TRUE(ini.valueExists("A", "k"));
    EXPECT_FALSE(ini.valueExists("Z", "c"));
}

TEST_F(IniFileTest, erasing_removes_only_what_was_named) {
    writeBytes("[A]\nx=1\ny=2\n[B]\nz=3\n");
    IniFile ini(path());
    ini.deleteKey("a", "X");
    ini.eraseSection("b");
    EXPECT_EQ(readBytes(), "[A]\r\ny=2\r\n");
    // Erasing something that is not there must leave the file's bytes as they are and raise no
    // error.
    ini.deleteKey("A", "missing");
    ini.eraseSection("missing");
    EXPECT_EQ(readBytes(), "[A]\r\ny=2\r\n");
}

TEST_F(IniFileTest, a_missing_file_reads_as_empty_and_is_not_created_by_reads) {
    IniFile ini(path());
    EXPECT_EQ(ini.readString("F_Pallet", "Port", "PRN"), "PRN");
    EXPECT_TRUE(ini.readSections().isEmpty());
    EXPECT_FALSE(ini.sectionExists("F_Pallet"));
    // Erasing counts like reading here: with nothing to remove, no empty file may appear.
    ini.deleteKey("F_Pallet", "Port");
    ini.eraseSection("F_Pallet");
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(IniFileTest, writing_leaves_no_temporary_file_behind) {
    IniFile ini(path());
    ini.writeString("A", "k", "1");
    ini.writeString("A", "k", "2");
    // Hidden entries are included so that a leftover with a leading dot would show too. The second
    // write covers replacing a file that already exists.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"PORT.INI"}));
}

TEST_F(IniFileTest, writing_into_a_missing_folder_fails_naming_the_file) {
    const QString target = dir_.filePath("missing/PORT.INI");
    IniFile ini(target);
    try {
        ini.writeString("F_Pallet", "Port", "LPT1");
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_TRUE(e.message().contains(target)) << e.message().toStdString();
    }
    EXPECT_FALSE(QDir(dir_.filePath("missing")).exists());
    // The failed value must not linger in memory either: the object still answers with the
    // default, as the disk would.
    EXPECT_EQ(ini.readString("F_Pallet", "Port", "PRN"), "PRN");
}

}  // namespace
}  // namespace platform
