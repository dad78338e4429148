#pragma once

#include "platform/db/Connection.h"
#include "pos/ChequesVenda.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class QGridLayout;
class QLineEdit;
class QObject;
class QWidget;

// The editors of one cheque's printed data and of its holder and giver, over a row of a cheque
// work table (the sale's and the settlement's have the same columns). Each window lays them out
// in its own order; reading a row into them and writing them back is the same for both.
namespace tulvar::pos {

enum class TipoCampoCheque { Data, Valor, Inteiro, Texto };

// One editor: its column, its caption (with its leading blank), its kind, its length and mask.
struct TCampoCheque {
    const char* coluna;
    const char* rotulo;
    TipoCampoCheque tipo;
    int tamanho;
    const char* mascara;
    bool somenteLeitura = false;
};

// The customer of a sale or a settlement as a cheque's holder or giver, if the code is found.
std::optional<TClienteCheque> LeClienteCheque(db::Connection& c, qint64 cliente);

class TCamposCheque {
public:
    // Builds the editors in the given order, `porLinha` caption and editor pairs to a row of the
    // grid; the filter sees every editor's events.
    TCamposCheque(const QList<TCampoCheque>& campos, QWidget* pai, QGridLayout* grade, int porLinha,
                  QObject* filtro);

    // The editor of a column (`VENCIMENTO`, `TITULAR`, ...), or none.
    QLineEdit* Campo(const QString& coluna) const;
    // What an editor holds, trimmed; nothing for a mask without a digit typed.
    static QString Texto(const QLineEdit* e);
    // The due date typed, or an invalid date.
    QDate Data(const QString& coluna) const;

    // Shows row `linha` of the result; `soRegistro` leaves the due date and the value as they are.
    void Carrega(const db::Result& r, int linha, bool soRegistro);
    // Shows the row `pk` of every row of the table in key order (`SELECT * ... ORDER BY PK`); a row
    // after the first without a holder takes the first one's registration data, as later cheques
    // are most often from the same account. False when the row is not among them.
    bool CarregaCheque(const db::Result& todos, qint64 pk);
    // The customer's name, phones and document as the cheque's holder, or as its giver.
    void CopiaTitular(const TClienteCheque& k);
    void CopiaEntregou(const TClienteCheque& k);

    // Writes the editors (the value is the row's own and is not written) into row `pk` of the
    // table and marks it registered (`dados` "S").
    void Grava(db::Connection& c, const QString& tabela, qint64 pk) const;

private:
    QList<TCampoCheque> campos_;
    QHash<QString, QLineEdit*> editores_;
};

} // namespace tulvar::pos
