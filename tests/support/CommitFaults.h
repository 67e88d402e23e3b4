#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

class ScriptedUser;
class TestHost;

// Every table of a test database, PLRM and his, the engine's own tables (sequences) included, row
// by row.
class DatabaseSnapshot {
public:
    explicit DatabaseSnapshot(TestHost& host);
    // Empty when both hold the same rows; otherwise the tables that differ, with some of the rows
    // gone from and added to this snapshot.
    QString differences(const DatabaseSnapshot& after) const;

private:
    QMap<QString, QStringList> tables_; // "main.CQJY_KFS" -> its rows, sorted
};

// Drives one commit again and again: with statement 1 of its transaction failed, then statement
// 2, ..., then with its commit failed, and at last with no fault. `attempt` runs the commit as the
// user would (through the form and the scripted user) and must be repeatable. After every failed
// attempt each table must be as it was before the first, and `userWasTold` checks the messages of
// that attempt (they are cleared before it). The attempt without a fault must store something;
// the caller then checks what. The helper owns the engine's fault plan while it runs and leaves
// it clear. Returns the statements the commit's transaction ran.
int failEveryStepOfCommit(TestHost& host, const std::function<void()>& attempt,
                          const std::function<void(const ScriptedUser&)>& userWasTold);
