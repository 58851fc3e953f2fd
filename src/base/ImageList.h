#pragma once
// An image list: pictures kept by text key, as a window's design holds them. A window keeps its
// lists as child objects named like the elements of a control array ("ButtonImageListLingua_2"),
// so the window set-up finds them by name.

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace frame {

class ImageList : public QObject {
    Q_OBJECT
public:
    explicit ImageList(QObject* parent = nullptr);
    ImageList(const QString& objectName, QObject* parent);

    // A key given again replaces its picture.
    void add(const QString& key, const QPixmap& picture);
    bool contains(const QString& key) const;
    // A null pixmap when the key is missing.
    QPixmap picture(const QString& key) const;
    QStringList keys() const;
    int count() const { return int(pictures_.size()); }

private:
    QHash<QString, QPixmap> pictures_;
};

}  // namespace frame
