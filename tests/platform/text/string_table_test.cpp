// The program's string table: entries 101..119, each once, with their exact texts.
#include "platform/text/string_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "platform/text/cstring.h"
#include "res/resource.h"
#include "tests/support/cp1251_matchers.h"

namespace {

using test_support::Cp1251Eq;

// LoadString's result is ignored here; a failed load leaves the text empty, so a missing entry
// shows up as an empty string in the byte comparisons below.
std::string Loaded(UINT id) {
  CString text;
  text.LoadString(id);
  return std::string(text.Bytes());
}

// A multiset keeps duplicates, so an id listed twice makes the counts differ from the nineteen
// expected ids and fails the comparison, where a std::set would hide it.
TEST(StringTableTest, HoldsEntries101To119EachOnce) {
  std::multiset<UINT> ids;
  for (const StringResource& entry : ProgramStringTable()) ids.insert(entry.id);
  std::multiset<UINT> expected;
  for (UINT id = 101; id <= 119; ++id) expected.insert(id);
  EXPECT_EQ(ids, expected);
}

// Each of the nineteen entries must both load (LoadString returns TRUE) and match its whole text,
// line breaks and quotes included.
TEST(StringTableTest, EntriesReadExactly) {
  struct Case {
    UINT id;
    std::string_view text;
  };
  const Case cases[] = {
      {IDS_ABOUT_ITEM, "&О программе..."},
      {IDS_ABOUT_TEXT,
       "Программа предназначена для поиска приборов, подключенных к любому последовательному порту ЭВМ.\r\n"
       "\r\n"
       "  Опрос приборов ведется по протоколу приборов серии ВАРНИСТ. Будут обнаружены все приборы, "
       "поддерживающие указанный протокол. Информация о приборах выводится в следующем порядке: сетевой "
       "номер, название или сигнатура, дата выпуска программы прибора, название предприятия.\r\n"
       "\r\n"
       "  Для подключения приборов следует использовать трехпроводной кабель. Для 9-pin разъема следует "
       "соединить выводы 2-3, 3-2, 5-5. Для использования кабеля с другими программами следует также "
       "поставить перемычки 4-6 и 7-8 на разъеме, подключаемом к компьютеру.\r\n"},
      {IDS_MODEL_ZRN, "ВАРНИСТ ЗРН-"},
      {IDS_MODEL_PVT, "ВАРНИСТ ПВТ-"},
      {IDS_MAKER, "НПП \"ВЕЛТРА\""},
      {IDS_SEARCH_DONE, "Поиск завершен\r\n"},
      {IDS_PORT_HEADER, "Последовательный порт COM"},
      {IDS_ERR_EXCHANGE, "Ошибка обмена"},
      {IDS_ERR_CHECKSUM, "Ошибка контрольной суммы"},
      {IDS_ERR_PORT, "Ошибка доступа к последовательному порту"},
      {IDS_ERR_NOT_READY, "Прибор не готов к обмену данными"},
      {IDS_ERR_NO_PARAM, "Ошибка запроса. Описание параметра отсутствует."},
      {IDS_ERR_NO_DATA, "Данные не готовы."},
      {IDS_ERR_FAULTY, "Прибор неисправен."},
      {IDS_NONE_FOUND, "Подключенные к порту приборы не обнаружены.\r\n"},
      {IDS_STOPPED, "Поиск остановлен, порт COM"},
      {IDS_ADDR_SUFFIX, ", сетевой номер "},
      {IDS_ADDR_LABEL, "сетевой номер "},
      {IDS_PORTS_FOUND, "Обнаружено последовательных портов: "},
  };
  // SCOPED_TRACE with the id names the failing entry, since the cases carry no names of their own.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CString text;
    EXPECT_TRUE(text.LoadString(c.id));
    EXPECT_THAT(text, Cp1251Eq(c.text));
  }
}

// The bytes the program hands out, written independently of the UTF-8 sources and the
// conversion table.
TEST(StringTableTest, KeyEntriesAreTheseCodePage1251Bytes) {
  struct Case {
    UINT id;
    std::string_view bytes;
  };
  // These byte strings are compared raw through Loaded, without Cp1251Eq, so an error shared by
  // the UTF-8 sources and the conversion table still shows up here.
  const Case cases[] = {
      {IDS_MAKER, "\xCD\xCF\xCF \"\xC2\xC5\xCB\xD2\xD0\xC0\""},
      {IDS_ADDR_SUFFIX, ", \xF1\xE5\xF2\xE5\xE2\xEE\xE9 \xED\xEE\xEC\xE5\xF0 "},
      {IDS_MODEL_ZRN, "\xC2\xC0\xD0\xCD\xC8\xD1\xD2 \xC7\xD0\xCD-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(Loaded(c.id), c.bytes);
  }
  // Only the endings of these two entries are pinned: the check shows that "\r\n" reaches the
  // program as the two bytes CR and LF after the last character. No split is needed in "\xED\r\n",
  // since the backslash of \r ends the hex escape.
  EXPECT_TRUE(Loaded(IDS_SEARCH_DONE).ends_with("\xED\r\n"));
  EXPECT_TRUE(Loaded(IDS_NONE_FOUND).ends_with(".\r\n"));
}

}  // namespace
