#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "pos/RegrasVenda.h"
#include "pos/TabelasVenda.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// What the pulls of earlier documents into a sale (a consignment, a quote, a workshop or an
// optical order) and the loads of a table or room account share: the sale as it stands, the
// questions they ask, and the writing of a line into the station's work tables. The documents
// themselves are only read: the booking closes them.

namespace tulvar::pos {

// The sale a pull adds to.
struct TVendaPuxada {
    std::optional<qint64> codigoCliente; // none: no customer typed
    QString nomeCliente;
    QString np;             // the document type: "S" is SAT
    QString tipo;           // "V" cash, "P" credit
    QString ModoArredondar; // the line total rule: "A" rounds, "T" truncates
    bool descontoVisivel = false;
    int tipoNegocio = 1;
    int numeroMesa = 0;
    TParametrosEstoque estoque;
    QDate hoje;
};

// The pulls' messages and questions (`pergunta` true: Yes), the item entry run on a line as if
// its code had been typed, and the pause between lines that lets the window repaint.
struct TDialogosPuxada {
    std::function<void(const QString&)> informacao;
    std::function<void(const QString&)> alerta;
    std::function<bool(const QString&)> pergunta;
    std::function<void(qint64 pk, const QString& codigo)> entraCodigo;
    std::function<void()> eventos;
    TAvisosEstoque estoque;
};

extern const char* const kClienteNaoInformado;
extern const char* const kOperacaoCancelada;

// Appends a row with these columns to a work table and answers its key. The column names are the
// program's own; every value goes as a parameter.
qint64 InsereLinhaPuxada(db::Connection& c, const TTabelasVenda& t, TabelaVenda tabela,
                         const db::Params& colunas);
// Writes these columns of the line `pk` (or of the header, for `Vendas1`).
void AtualizaLinhaPuxada(db::Connection& c, const TTabelasVenda& t, TabelaVenda tabela, qint64 pk,
                         const db::Params& colunas);
void GravaCabecalhoPuxado(db::Connection& c, const TTabelasVenda& t, const db::Params& colunas);

// A column of a source row as a value to write: null stays null.
QVariant ValorFonte(const db::Result& r, int linha, const QString& coluna);

} // namespace tulvar::pos
