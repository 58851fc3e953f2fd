/*
 * Pictures sit in a hash under their text key; lookups match the key exactly, case included, and
 * keys() lists them in no fixed order.
 */
#include "base/ImageList.h"

namespace frame {

ImageList::ImageList(QObject* parent) : QObject(parent) {}

ImageList::ImageList(const QString& objectName, QObject* parent) : QObject(parent) {
    setObjectName(objectName);
}

void ImageList::add(const QString& key, const QPixmap& picture) {
    pictures_.insert(key, picture);
}

bool ImageList::contains(const QString& key) const {
    return pictures_.contains(key);
}

QPixmap ImageList::picture(const QString& key) const {
    return pictures_.value(key);
}

QStringList ImageList::keys() const {
    return pictures_.keys();
}

}  // namespace frame
