/*
 * Lets the user record an entry item's quantities by lot and expiry date, one row per save. The
 * constructor builds the input line and gives the base dialog the functions that read and delete
 * rows. grava refuses a bad line with a message and the focus on the box concerned; otherwise it
 * stores the line, rereads the list and finds the row again by its lot, whose key it returns for
 * the cursor.
 */
#include "stock/uFrmEntradaProdutoLote.h"

#include "catalogue/ControlesPagina.h"
#include "platform/core/Format.h"
#include "shell/EditorLinhas.h"
#include "shell/EditorValor.h"
#include "shell/ModeloApresentado.h"
#include "shell/funcoes_mensagens.h"
#include "stock/GradeLoteEntrada.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QTableView>

using namespace tulvar;
using namespace tulvar::estoque;

namespace {

// The lot quantity as "#,##0.##" shows it.
QString formataQtd(const Decimal& d) {
    // Rounding comes first, then the trailing zeros go, and the scale left is the number of
    // decimals shown: 12.50 becomes 12.5 with one decimal, and 2.345 becomes 2.34, the tie going
    // to the even digit. qMax covers a scale below zero, which a round number such as 100 may have
    // once normalized.
    const Decimal r = d.rounded(2, Rounding::HalfEven).normalized();
    return formatDecimal(r, qMax(0, r.scale()), Rounding::HalfEven);
}

} // namespace

TFrmEntradaProdutoLote::TFrmEntradaProdutoLote(QWidget* parent, db::Connection& conexao, qint64 numero,
                                               qint64 produto, bool somenteLeitura)
    : TDialogoLinhasItem(parent, conexao, numero, produto) {
    setObjectName(QStringLiteral("FrmEntradaProdutoLote"));
    setWindowTitle(QStringLiteral("Entrada Produtos Lote"));
    EntradLote = new TModeloApresentado(
        [](const ui::ResultModel& m, int linha, int coluna, int papel) -> std::optional<QVariant> {
            if (coluna == 2 && papel == Qt::DisplayRole)
                if (const auto q = CampoQuantia(&m, linha, "qtd"))
                    return QVariant(formataQtd(*q));
            return std::nullopt;
        },
        this);

    lote = CriaLote("lote");
    validade = CriaData("validade");
    qtd = new TEditorValor("qtd");
    // Unscaled number and scale give a ceiling of 99,999,999.99, with two decimals.
    qtd->DefineLimites({Decimal(9999999999, 2), 2, false});
    auto* linha = new QGridLayout;
    PoeControle(linha, 0, 0, QStringLiteral("Lote"), lote);
    PoeControle(linha, 0, 1, QStringLiteral("Validade"), validade);
    PoeControle(linha, 0, 2, QStringLiteral("QTD"), qtd);
    linha->setColumnStretch(3, 1);
    GridLote = monta({"GridLote",
                      "EntradLote",
                      {{QStringLiteral("lote"), QStringLiteral("Lote")},
                       {QStringLiteral("validade"), QStringLiteral("Validade")},
                       {QStringLiteral("qtd"), QStringLiteral("QTD")}},
                      EntradLote,
                      [this] { return LinhasLoteEntrada(conexao_, numero_, produto_); },
                      [this](qint64 pk) { ExcluiLoteEntrada(conexao_, pk); }},
                     {lote, validade, qtd}, linha, somenteLeitura);
    resize(520, 360);
}

void TFrmEntradaProdutoLote::limpa() {
    lote->clear();
    validade->clear();
    qtd->Mostra(Decimal(0, 2));
}

std::optional<qint64> TFrmEntradaProdutoLote::grava() {
    if (!qtd->Conclui())
        return std::nullopt;
    const TLinhaLoteEntrada l{lote->text(), parseScreenDate(validade->text()), qtd->Valor()};
    // A date typed that is no date is said so; an empty one is the refusal below.
    if (!l.validade && !QString(validade->text()).remove(u'/').trimmed().isEmpty() &&
        !l.lote.trimmed().isEmpty()) {
        // Reached only when a lot was typed; with the lot blank, ConfereLoteEntrada speaks first.
        // Typing 31/02 leaves digits once the slashes are removed, so it counts as a wrong date,
        // while an untouched box leaves nothing.
        Alerta(QStringLiteral("Data Inválida !"));
        validade->setFocus();
        return std::nullopt;
    }
    // The refusal names the box at fault; a name other than the lot's or the date's sends the
    // focus to the quantity.
    if (const auto recusa = ConfereLoteEntrada(l)) {
        Alerta(recusa->mensagem);
        if (recusa->controle == QLatin1String("lote"))
            lote->setFocus();
        else if (recusa->controle == QLatin1String("validade"))
            validade->setFocus();
        else
            qtd->setFocus();
        return std::nullopt;
    }
    GravaLoteEntrada(conexao_, numero_, produto_, l);
    // The search compares exact text, so the typed lot is put in trimmed upper case first: " ab12
    // " looks for "AB12". The date takes no part in the match.
    const QString typed = l.lote.trimmed().toUpper();
    editor->reabre(std::nullopt, editor->linhaAtual());
    std::optional<qint64> pk;
    for (int i = 0; i < EntradLote->rowCount() && !pk; ++i)
        if (CampoTexto(EntradLote, i, "lote") == typed)
            pk = CampoInteiro(EntradLote, i, "pk");
    limpa();
    // Empty when no row of the reread list bears the lot, even though the line was stored.
    return pk;
}
