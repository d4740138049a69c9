// The delivery result notice's dialogs, controls and strings.
#pragma once

#define IDD_SENT_FAILED 196       // "File(s) Could Not Be Delivered"
#define IDD_SENT_DELIVERED 197    // "File(s) Successfully Delivered"
#define IDD_SENT_UNDELIVERED 198  // "File(s) Not Delivered"

#define IDC_SENT_CHOICE 1044       // the first of the three radio buttons
#define IDC_SENT_RETAIN 1045
#define IDC_SENT_DISCARD 1046
#define IDC_SENT_RESULT 1048       // the result text (197: the file list text)
#define IDC_SENT_TITLE 1206
#define IDC_SENT_ICON 1207
#define IDC_SENT_LENGTH 1212
#define IDC_SENT_THROUGHPUT 1213
#define IDC_SENT_LIST 1215
#define IDC_SENT_TOTAL_SIZE 1226
#define IDC_SENT_FILE_COUNT 1227
#define IDC_SENT_REASON 1235
#define IDC_SENT_REMEDIES 1236
#define IDC_SENT_VIEW_FILES 1237

// The reasons: the string of code n is IDS_SENT_REASON_BASE + n (1 to 15).
#define IDS_SENT_REASON_BASE 32960
#define IDS_SENT_UNDEFINED 32976
#define IDS_SENT_SUCCESS 32990
#define IDS_SENT_UNDELIVERED 32992
#define IDS_SENT_MAIL_SUCCESS 32993
#define IDS_SENT_MAIL_FAILURE 32994
#define IDS_SENT_FAILURE_TITLE 32995
#define IDS_SENT_ONE_FILE 32996
#define IDS_SENT_SUMMARY 32997
#define IDS_SENT_THROUGHPUT 32998
#define IDS_SENT_MAIL_ONE_FILE 32999
#define IDS_SENT_MAIL_FILES 33000
#define IDS_SENT_MAIL_REFUSED 33002
