#pragma once
// The name of one table of a replicated environment.

#include <QString>

class DBDocument {
public:
    QString name;
};
