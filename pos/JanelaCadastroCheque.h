#pragma once

#include "platform/db/Connection.h"
#include "pos/CamposCheque.h"
#include "pos/ChequesVenda.h"

#include <QDialog>

#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;

namespace tulvar::pos {

// The window that registers one cheque of a work table (a sale's or a settlement's): its editors
// in the window's order over the cheque's row, a later cheque taking the first one's data, the
// customer offered for an empty holder or giver, the checks of the confirmation, the registered
// mark, and the two buttons. Esc leaves without writing; cancelling asks first.
class TJanelaCadastroCheque : public QDialog {
    Q_OBJECT
public:
    // The editor of a column of the cheque row (`VENCIMENTO`, `TITULAR`, ...).
    QLineEdit* Campo(const QString& coluna) const;
    QPushButton* confirmar = nullptr;
    QPushButton* cancelar = nullptr;

    void FormShow();
    void confirmarClick();
    void cancelarClick();

protected:
    TJanelaCadastroCheque(db::Connection& c, const QString& tabela, qint64 cheque, qint64 cliente,
                          const QList<TCampoCheque>& campos, QWidget* parent);
    ~TJanelaCadastroCheque() override;

    // The customer offered for the holder or the giver still empty.
    virtual void OfereceCliente(const TClienteCheque& k) = 0;
    // A check of the window's own after the shared ones.
    virtual std::optional<TRecusa> ConfereMais(const TRegistroCheque&) { return std::nullopt; }
    TCamposCheque& Campos() { return *campos_; }

    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    db::Connection& c_;
    QString tabela_;
    qint64 cheque_;
    qint64 cliente_;
    std::unique_ptr<TCamposCheque> campos_;
    bool mostrado_ = false;
};

} // namespace tulvar::pos
