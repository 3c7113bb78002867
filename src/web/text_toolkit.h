// Everything the readers use to take pages apart, in one include.
#pragma once

#include "web/codepage.h"
#include "web/decipher.h"
#include "web/text_cut.h"
#include "web/text_decode.h"
#include "web/text_misc.h"
