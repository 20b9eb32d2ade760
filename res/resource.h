// Numbers of the program's resources: string-table entries, dialog templates, controls, icon.
#pragma once

// Each IDS_ value keys one entry of the string table, and no two of them share a number.
inline constexpr unsigned IDS_ABOUT_ITEM = 101;
inline constexpr unsigned IDS_ABOUT_TEXT = 102;
inline constexpr unsigned IDS_MODEL_ZRN = 103;
inline constexpr unsigned IDS_MODEL_PVT = 104;
inline constexpr unsigned IDS_MAKER = 105;
inline constexpr unsigned IDS_SEARCH_DONE = 106;
inline constexpr unsigned IDS_PORT_HEADER = 107;
inline constexpr unsigned IDS_ERR_EXCHANGE = 108;
inline constexpr unsigned IDS_ERR_CHECKSUM = 109;
inline constexpr unsigned IDS_ERR_PORT = 110;
inline constexpr unsigned IDS_ERR_NOT_READY = 111;
inline constexpr unsigned IDS_ERR_NO_PARAM = 112;
inline constexpr unsigned IDS_ERR_NO_DATA = 113;
inline constexpr unsigned IDS_ERR_FAULTY = 114;
inline constexpr unsigned IDS_NONE_FOUND = 115;
inline constexpr unsigned IDS_STOPPED = 116;
inline constexpr unsigned IDS_ADDR_SUFFIX = 117;
inline constexpr unsigned IDS_ADDR_LABEL = 118;
inline constexpr unsigned IDS_PORTS_FOUND = 119;
// These ids reuse the numbers 100 and 102, which IDS_ABOUT_TEXT also has. Dialogs and strings come
// from separate tables, so the overlap does not clash.
inline constexpr unsigned IDD_ABOUT = 100;
inline constexpr unsigned IDD_SEARCH = 102;
// The picture shown by the About box's icon static and drawn by the icon preview.
inline constexpr unsigned IDI_MAIN = 128;

// The id of controls that are never looked up by id; several controls in both dialogs share it.
inline constexpr int IDC_STATIC = -1;
// Control ids must differ within one dialog. IDC_LOG is used in both the search window and the
// About box.
inline constexpr int IDC_PROGRESS = 1000;
inline constexpr int IDC_START = 1005;
inline constexpr int IDC_LOG = 1006;
inline constexpr int IDC_STOP = 1007;
inline constexpr int IDC_EXIT = 1008;

// System-menu command of the About item; its low four bits are zero.
inline constexpr unsigned IDM_ABOUT = 0x10;
