// Resource ids of the virus-signature loader (thd_vsigload.rc).
#pragma once

#define IDI_VIRUS_FILTER 573
