#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tulvar::fiscal {

// Cancellations accepted by the device or the authority whose reversal did not commit, by the
// document's key: kept until the reversal of that sale commits.
class CancelamentosGuardados {
public:
    virtual ~CancelamentosGuardados() = default;
    virtual std::optional<QByteArray> Le(const QString& chave) = 0;
    virtual void Guarda(const QString& chave, const QByteArray& xml) = 0;
    virtual void Remove(const QString& chave) = 0;
};
// Kept as one file per document in `pasta`.
class CancelamentosEmPasta : public CancelamentosGuardados {
public:
    explicit CancelamentosEmPasta(QString pasta) : pasta_(std::move(pasta)) {}
    std::optional<QByteArray> Le(const QString& chave) override;
    void Guarda(const QString& chave, const QByteArray& xml) override;
    void Remove(const QString& chave) override;

private:
    QString arquivo(const QString& chave) const;
    QString pasta_;
};

} // namespace tulvar::fiscal
