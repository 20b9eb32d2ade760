// The program's string table, language Russian. Texts read as UTF-8 here and are handed
// out in code page 1251 by CString::LoadString.
#include "platform/text/string_table.h"

#include "res/resource.h"

namespace {

// Texts that end in \r\n are whole log lines; the others are pieces joined to numbers or further
// text. The two model names end in a hyphen because NameFromReply appends the model's three number
// bytes straight after them. The About text uses \r\n pairs because a multiline edit control
// breaks lines only on those.
constexpr StringResource kStrings[] = {
    {IDS_ABOUT_ITEM, "&О программе..."},
    {IDS_ABOUT_TEXT,
     "Программа предназначена для поиска приборов, подключенных к любому последовательному порту ЭВМ.\r\n"
     "\r\n"
     "  Опрос приборов ведется по протоколу приборов серии ВАРНИСТ. Будут обнаружены все приборы, поддерживающие "
     "указанный протокол. Информация о приборах выводится в следующем порядке: сетевой номер, название или сигнатура, "
     "дата выпуска программы прибора, название предприятия.\r\n"
     "\r\n"
     "  Для подключения приборов следует использовать трехпроводной кабель. Для 9-pin разъема следует соединить выводы "
     "2-3, 3-2, 5-5. Для использования кабеля с другими программами следует также поставить перемычки 4-6 и 7-8 на "
     "разъеме, подключаемом к компьютеру.\r\n"},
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

}  // namespace

// A span over the constant array, so callers cannot change the table through it and it stays valid
// for the program's whole run.
std::span<const StringResource> ProgramStringTable() { return kStrings; }
