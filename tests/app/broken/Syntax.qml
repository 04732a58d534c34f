import QtQuick
Item { width: : }
