// The resource numbers of the authentication error dialog (cnv_strings.rc).
#pragma once

#define IDD_CNV_AUTHENTICATE_ERROR 224
#define IDC_CNV_AUTH_MESSAGE 1243
#define IDC_CNV_AUTH_OWN_METHOD 1244
#define IDC_CNV_AUTH_OWN_PROVIDER 1245
#define IDC_CNV_AUTH_OWN_VERSION 1246
#define IDC_CNV_AUTH_PEER_METHOD 1247
#define IDC_CNV_AUTH_PEER_PROVIDER 1248
#define IDC_CNV_AUTH_PEER_VERSION 1249
