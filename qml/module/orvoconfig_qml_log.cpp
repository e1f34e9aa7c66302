// The logging category of the QML layer.
#include "orvoconfig_qml_log_p.h"

Q_LOGGING_CATEGORY(OFW_CONFIG_QML, "ofw.config.qml", QtInfoMsg)
