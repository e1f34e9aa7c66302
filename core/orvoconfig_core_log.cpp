#include "orvoconfig_core_log_p.h"

Q_LOGGING_CATEGORY(OFW_CONFIG_CORE, "ofw.config.core", QtInfoMsg)
