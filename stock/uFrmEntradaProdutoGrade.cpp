/*
 * Lets the user record how much of one entry item came in each size and colour, one row per save.
 * The constructor fills the size and colour lists, builds the input line and hands the base dialog
 * the functions that read and delete rows. grava then checks the line, stores it and rereads the
 * list, so that it can return the key of the row that took the quantity. An empty return covers
 * typing that was refused and a save with neither size nor colour.
 */
#include "stock/uFrmEntradaProdutoGrade.h"

#include "catalogue/ControlesPagina.h"
#include "catalogue/ListasProduto.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/EditorLinhas.h"
#include "shell/EditorValor.h"
#include "shell/ModeloApresentado.h"
#include "shell/funcoes_mensagens.h"
#include "stock/GradeLoteEntrada.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QTableView>

using namespace tulvar;
using namespace tulvar::estoque;

namespace {

// Shared by the colour box and the grid, so a colour's picture takes the same room in both.
constexpr QSize kFigura(32, 20);

} // namespace

TFrmEntradaProdutoGrade::TFrmEntradaProdutoGrade(QWidget* parent, db::Connection& conexao, qint64 numero,
                                                 qint64 produto, bool somenteLeitura)
    : TDialogoLinhasItem(parent, conexao, numero, produto) {
    setObjectName(QStringLiteral("FrmEntradaProdutoGrade"));
    setWindowTitle(QStringLiteral("Entrada Produtos Grade"));
    Tamanhos = new ui::ResultModel(this);
    Tamanhos->setObjectName(QStringLiteral("Tamanhos"));
    Tamanhos->setColumns({{QStringLiteral("nome"), QStringLiteral("Tamanho")}});
    Cores = new TModeloApresentado(
        [this](const ui::ResultModel& m, int linha, int, int papel) -> std::optional<QVariant> {
            if (papel == Qt::DecorationRole)
                return figuraDaCor(figuras_, m, linha, QStringLiteral("codigo"));
            return std::nullopt;
        },
        this);
    Cores->setObjectName(QStringLiteral("Cores"));
    Cores->setColumns({{QStringLiteral("nome"), QStringLiteral("Cor")}});

    // The list: the colour's picture, its name, the size's name and the quantity.
    EntradGrade = new TModeloApresentado(
        [this](const ui::ResultModel& m, int linha, int coluna, int papel) -> std::optional<QVariant> {
            // Column 0 is there for the picture; answering the display role with an empty string
            // keeps text from being drawn beside it.
            if (coluna == 0) {
                if (papel == Qt::DecorationRole)
                    return figuraDaCor(figuras_, m, linha, QStringLiteral("codigo_cor"));
                if (papel == Qt::DisplayRole)
                    return QVariant(QString());
            }
            if (coluna == 2 && papel == Qt::DisplayRole) {
                // Rows hold the size as a code, so its name is looked up in Tamanhos whenever the
                // cell is shown. A null code skips the loop, and a code missing from the list
                // shows blank instead of the bare number.
                const auto t = CampoInteiro(&m, linha, "codigo_tamanho");
                for (int i = 0; t && i < Tamanhos->rowCount(); ++i)
                    if (CampoInteiro(Tamanhos, i, "codigo") == t)
                        return QVariant(CampoTexto(Tamanhos, i, "nome"));
                return QVariant(QString());
            }
            if (coluna == 2 && papel == Qt::TextAlignmentRole)
                return QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
            if (coluna == 3 && papel == Qt::DisplayRole)
                if (const auto q = CampoQuantia(&m, linha, "qtd"))
                    return QVariant(formatDecimal(*q, 3, Rounding::HalfEven));
            return std::nullopt;
        },
        this);

    codigo_tamanho = new QComboBox;
    codigo_tamanho->setObjectName(QStringLiteral("codigo_tamanho"));
    codigo_tamanho->setModel(Tamanhos);
    codigo_tamanho->setMinimumWidth(120);
    codigo_cor = new QComboBox;
    codigo_cor->setObjectName(QStringLiteral("codigo_cor"));
    codigo_cor->setModel(Cores);
    codigo_cor->setIconSize(kFigura);
    codigo_cor->setMinimumWidth(200);
    qtd = new TEditorValor("qtd");
    // Unscaled number and scale together give a ceiling of 999,999.999, with three decimals, the
    // same number the list shows.
    qtd->DefineLimites({Decimal(999999999, 3), 3, false});
    auto* linha = new QGridLayout;
    PoeControle(linha, 0, 0, QStringLiteral("Tamanho"), codigo_tamanho);
    PoeControle(linha, 0, 1, QStringLiteral("Cor"), codigo_cor);
    PoeControle(linha, 0, 2, QStringLiteral("QTD"), qtd);
    linha->setColumnStretch(3, 1);
    // Both lists are filled before monta is called, since the grid's size column takes its names
    // from Tamanhos.
    Tamanhos->setResult(ListaTamanhos(conexao_));
    Cores->setResult(ListaCores(conexao_));
    GridGrade = monta({"GridGrade",
                       "EntradGrade",
                       {{QStringLiteral("imagem"), QStringLiteral(" ")},
                        {QStringLiteral("nome"), QStringLiteral("Descrição Cor")},
                        {QStringLiteral("codigo_tamanho"), QStringLiteral("Tamanho")},
                        {QStringLiteral("qtd"), QStringLiteral("QTD")}},
                       EntradGrade,
                       [this] { return LinhasGradeEntrada(conexao_, numero_, produto_); },
                       [this](qint64 pk) { ExcluiGradeEntrada(conexao_, pk); }},
                      {codigo_tamanho, codigo_cor, qtd}, linha, somenteLeitura);
    GridGrade->setIconSize(kFigura);
    GridGrade->setColumnWidth(0, 44);
    resize(560, 380);
}

// Index -1 means nothing chosen, which must stay distinct from index 0, the first size or colour.
void TFrmEntradaProdutoGrade::limpa() {
    codigo_tamanho->setCurrentIndex(-1);
    codigo_cor->setCurrentIndex(-1);
    qtd->Mostra(Decimal(0, 3));
}

// The row is looked for after rereading the list, because GravaGradeEntrada tells what kind of
// write took place but not which row it touched.
std::optional<qint64> TFrmEntradaProdutoGrade::grava() {
    if (!qtd->Conclui())
        return std::nullopt;
    const TLinhaGradeEntrada l{CodigoEscolhido(codigo_tamanho, Tamanhos), CodigoEscolhido(codigo_cor, Cores),
                               qtd->Valor()};
    // Whatever the refusal, the focus goes to the quantity; limpa has not run yet, so the line
    // keeps what was typed.
    if (const auto recusa = ConfereGradeEntrada(l)) {
        Alerta(recusa->mensagem);
        qtd->setFocus();
        return std::nullopt;
    }
    const TGravacaoLinha r = GravaGradeEntrada(conexao_, numero_, produto_, l);
    // The row that took the quantity, for the list's cursor.
    editor->reabre(std::nullopt, editor->linhaAtual());
    std::optional<qint64> pk;
    for (int i = 0; i < EntradGrade->rowCount() && !pk; ++i) {
        // A size or colour left unchosen matches any row. With size 3 and no colour, the first row
        // of size 3 is taken whatever its colour.
        const bool t = !l.tamanho || CampoInteiro(EntradGrade, i, "codigo_tamanho") == l.tamanho;
        const bool c = !l.cor || CampoInteiro(EntradGrade, i, "codigo_cor") == l.cor;
        if (t && c)
            pk = CampoInteiro(EntradGrade, i, "pk");
    }
    // A new row is taken from the end of the list, which relies on LinhasGradeEntrada giving it
    // last. The count check keeps an empty list from being read at index -1.
    if (r == TGravacaoLinha::Nova && EntradGrade->rowCount() > 0)
        pk = CampoInteiro(EntradGrade, EntradGrade->rowCount() - 1, "pk");
    limpa();
    if (r == TGravacaoLinha::NadaEscolhido) {
        // Neither size nor colour: nothing stored, the new row stays open for them.
        codigo_tamanho->setFocus();
        return std::nullopt;
    }
    return pk;
}
