// Ids of the picture dialogs, the building's picture page and the room's floor-plan page.
#define IDD_MENU_BLD_PICTURE 343
#define IDD_PICTURE_INFO 375
#define IDD_ETC_PIC 504
#define IDD_MENU_RES_MADORIZU 564

// Shared by the dialogs that show a picture with its file.
#define IDC_PIC_LIST 1013
#define IDC_PIC_FILE 1095
#define IDC_PIC_BOX 1096
#define IDC_PIC_BROWSE 1097
#define IDC_PIC_EDIT 1111
#define IDC_PIC_ADD 1112
#define IDC_PIC_DELETE 1078

// The picture's information 375.
#define IDC_PIC_INFO_PATH 1243
#define IDC_PIC_INFO_NOTE 1121

// The building's picture page 343.
#define IDC_BLDPIC_PHOTO_BROWSE 1037
#define IDC_BLDPIC_MAP_BROWSE 1038
#define IDC_BLDPIC_MAP_BOX 1043
#define IDC_BLDPIC_MAP_FILE 1533
#define IDC_BLDPIC_OTHERS 1555

// The floor-plan page 564.
#define IDC_MADORI_DOCUMENT 1029
#define IDC_MADORI_DATE_CHOICE 1092
#define IDC_MADORI_TO_BUILDING 1217
#define IDC_MADORI_FROM_BUILDING 1218
#define IDC_MADORI_SHORT_PR 1219
#define IDC_MADORI_SPECIAL_OFFER 1224
#define IDC_MADORI_VIDEO_URL 1226
#define IDC_MADORI_NO_WEB_AD 1227
#define IDC_MADORI_LONG_PR 1237
#define IDC_MADORI_AVAILABLE 1242
#define IDC_MADORI_UP 1127
#define IDC_MADORI_DOWN 1128

// The picture options of the listing upload 459.
#define IDD_IMAGE_OPTION 459
#define IDC_IMGOPT_THUMB_FLOOR_PLAN 1583
#define IDC_IMGOPT_AUTO_LEVEL 1584
#define IDC_IMGOPT_GAMMA 1585
#define IDC_IMGOPT_JPEG_QUALITY 1138
