#pragma once
// The program's Korean string table. Each area keeps its texts in its own
// header here so that the whole table lives in one folder.
#include "res/strings_engine.h"
#include "res/strings_listing.h"
#include "res/strings_queue.h"
#include "res/strings_queue_run.h"
#include "res/strings_remote.h"
#include "res/strings_transfer.h"
#include "res/strings_ui.h"
