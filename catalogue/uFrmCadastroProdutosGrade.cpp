// The product's "Lote" and "Grade" pages: the lots with their expiry and the stock split by size
// and colour. The rules (merging a grade row, the refusals of a deletion, the checks of a lot)
// live in GradeProduto and LotesProduto; these pages gather the input and show the result.

#include "catalogue/GradeProduto.h"

#include "catalogue/LotesProduto.h"
#include "catalogue/uFrmCadastroProdutos.h"

#include "catalogue/ListasProduto.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmErro.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace tulvar;

namespace {

// A grid model whose cells a page may present in its own way (a looked-up name, a picture).
class TModeloApresentado : public ui::ResultModel {
public:
    using Apresenta =
        std::function<std::optional<QVariant>(const ui::ResultModel&, int linha, int coluna, int papel)>;
    TModeloApresentado(Apresenta apresenta, QObject* parent)
        : ui::ResultModel(parent), apresenta_(std::move(apresenta)) {}

    // The page's function is asked first and the base model answers only when it returns nullopt.
    // An engaged but empty QVariant is an answer too: it hides the base value instead of falling
    // through to it.
    QVariant data(const QModelIndex& index, int role) const override {
        if (index.isValid() && index.row() < rowCount())
            if (const auto v = apresenta_(*this, index.row(), index.column(), role))
                return *v;
        return ui::ResultModel::data(index, role);
    }

private:
    Apresenta apresenta_;
};

// The colours' pictures, decoded once per colour while the colour list stays the same.
using TFigurasCores = QHash<qint64, QPixmap>;

// Returns the colour's thumbnail for a row, or an empty variant when there is none. campoCor names
// the column holding the colour's code, as the colour list and the grade grid call it differently;
// both can then share one cache.
QVariant figuraDaCor(TFigurasCores& cache, const ui::ResultModel& m, int linha, const QString& campoCor) {
    const int fc = m.fieldIndex(campoCor);
    const int fi = m.fieldIndex(QStringLiteral("imagem"));
    if (fi < 0 || fc < 0 || m.isNull(linha, fi) || m.isNull(linha, fc))
        return QVariant();
    // The dereference relies on the null test above.
    const qint64 cor = *m.integer(linha, fc);
    auto it = cache.constFind(cor);
    if (it == cache.constEnd()) {
        const QByteArray bytes = BytesDoTextoBytea(m.text(linha, fi));
        QImage img;
        QPixmap p;
        // JPEG is tried first, then whatever format Qt recognises from the bytes. The picture is
        // fitted inside 32 x 20 with its proportions kept: 64 x 64 becomes 20 x 20, and 320 x 100
        // becomes 32 x 10.
        if (img.loadFromData(bytes, "jpeg") || img.loadFromData(bytes))
            p = QPixmap::fromImage(img.scaled(QSize(32, 20), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        // A picture that could not be decoded is stored as a null pixmap, so it is not decoded
        // again at every repaint.
        it = cache.insert(cor, p);
    }
    return it->isNull() ? QVariant() : QVariant::fromValue(*it);
}

// The five buttons of a page in a row of their own, the rest of the row left empty.
BotoesCadastro botoesPagina(QVBoxLayout* pagina, const char* incluir, const char* excluir,
                            const char* alterar, const char* salvar, const char* abandonar) {
    auto* painel = new QHBoxLayout;
    const BotoesCadastro b = CriaBotoesCadastro(painel, incluir, excluir, alterar, salvar, abandonar);
    painel->addStretch(1);
    pagina->addLayout(painel);
    return b;
}

// The view is created without a parent; the caller's addWidget gives it one, and with it an owner.
QTableView* gradeSomenteLeitura(const char* nome, ui::ResultModel* modelo) {
    auto* g = new QTableView;
    g->setObjectName(QString::fromLatin1(nome));
    g->setModel(modelo);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setDefaultSectionSize(22);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setIconSize(QSize(32, 20));
    return g;
}

// The code a list keeps for its chosen item, or nothing when none is chosen.
std::optional<qint64> codigoEscolhido(const QComboBox* lista, const ui::ResultModel* modelo) {
    // The combo shows the model directly, so its index is also the model's row. That would stop
    // holding if a sorting or filtering model were put between them.
    const int i = lista->currentIndex();
    const int f = modelo->fieldIndex(QStringLiteral("codigo"));
    if (i < 0 || f < 0 || i >= modelo->rowCount())
        return std::nullopt;
    return modelo->integer(i, f);
}

// Selects the first item with this code. No code, or one that is not in the list, sets index -1,
// which leaves the combo with nothing chosen.
void escolheCodigo(QComboBox* lista, const ui::ResultModel* modelo, std::optional<qint64> codigo) {
    const int f = modelo->fieldIndex(QStringLiteral("codigo"));
    int achado = -1;
    for (int i = 0; codigo && f >= 0 && i < modelo->rowCount() && achado < 0; ++i)
        if (modelo->integer(i, f) == codigo)
            achado = i;
    lista->setCurrentIndex(achado);
}

// A safe read of an integer cell: an unknown column or a row out of range gives nullopt, so
// callers can pass -1 or a stale row without testing it first.
std::optional<qint64> inteiro(const ui::ResultModel* m, int linha, const char* campo) {
    const int f = m->fieldIndex(QString::fromLatin1(campo));
    return f >= 0 && linha >= 0 && linha < m->rowCount() ? m->integer(linha, f) : std::nullopt;
}

// The lot quantity as its editor shows it ("#,##0.##").
QString formataQtdLote(const Decimal& d) {
    // Rounding comes first and normalising then drops trailing zeros, so 12.50 is shown with one
    // decimal and 3.00 with none. The qMax covers a number such as 1200, whose normalised scale
    // may fall below zero.
    const Decimal r = d.rounded(2, Rounding::HalfUp).normalized();
    return formatDecimal(r, qMax(0, r.scale()), Rounding::HalfUp);
}

QLabel* rotulo(const QString& texto, QWidget* buddy) {
    auto* l = new QLabel(texto);
    l->setBuddy(buddy);
    return l;
}

} // namespace

// Builds the controls of both pages. The order matters: the size and colour models come before the
// combos and the grid that use them, and the lists are read at the end, once everything that shows
// them exists.
void TFrmCadastroProdutos::montaPaginasLoteGrade() {
    // The cache is shared by both models' functions and by the reset handler below. The shared
    // pointer keeps it alive until the last of them is gone.
    auto figuras = std::make_shared<TFigurasCores>();

    // The size list shows the names and keeps the codes.
    Listartamanhos = new ui::ResultModel(this);
    Listartamanhos->setObjectName(QStringLiteral("Listartamanhos"));
    Listartamanhos->setColumns({{QStringLiteral("nome"), QStringLiteral("Tamanho")}});
    // The colour list: the picture beside the name.
    ListarCores = new TModeloApresentado(
        [figuras](const ui::ResultModel& m, int linha, int, int papel) -> std::optional<QVariant> {
            if (papel == Qt::DecorationRole)
                return figuraDaCor(*figuras, m, linha, QStringLiteral("codigo"));
            return std::nullopt;
        },
        this);
    ListarCores->setObjectName(QStringLiteral("ListarCores"));
    ListarCores->setColumns({{QStringLiteral("nome"), QStringLiteral("Cor")}});
    // A colour altered in its register shows its new picture once the list is read again.
    tulvar::ui::connectGuarded(ListarCores, &QAbstractItemModel::modelReset, this,
                               [figuras] { figuras->clear(); });

    // Grade.
    auto* pg = static_cast<QVBoxLayout*>(PaginaGrade->layout());
    // The page must already have a QVBoxLayout, as the cast above does not check it. The buttons
    // come first and so stand at the top, above the editors and the grid.
    const BotoesCadastro bg = botoesPagina(pg, "incluir2", "excluir2", "alterar2", "Salvar2", "Abandonar2");
    incluir2 = bg.incluir;
    excluir2 = bg.excluir;
    alterar2 = bg.alterar;
    Salvar2 = bg.salvar;
    Abandonar2 = bg.abandonar;
    tulvar::ui::connectGuarded(incluir2, &QPushButton::clicked, this, [this] { incluir2Click(); });
    tulvar::ui::connectGuarded(excluir2, &QPushButton::clicked, this, [this] { excluir2Click(); });
    tulvar::ui::connectGuarded(alterar2, &QPushButton::clicked, this, [this] { alterar2Click(); });
    tulvar::ui::connectGuarded(Salvar2, &QPushButton::clicked, this, [this] { Salvar2Click(); });
    tulvar::ui::connectGuarded(Abandonar2, &QPushButton::clicked, this, [this] { Abandonar2Click(); });

    auto* eg = new QGridLayout;
    codigo_tamanho = new QComboBox;
    codigo_tamanho->setObjectName(QStringLiteral("codigo_tamanho"));
    // The combo shows the model's first column, the name; the code is looked up later by row.
    codigo_tamanho->setModel(Listartamanhos);
    codigo_tamanho->setMinimumWidth(120);
    codigo_cor = new QComboBox;
    codigo_cor->setObjectName(QStringLiteral("codigo_cor"));
    auto* gradeCores = new QTableView;
    gradeCores->setObjectName(QStringLiteral("ListaCores"));
    gradeCores->horizontalHeader()->setVisible(false);
    gradeCores->verticalHeader()->setVisible(false);
    gradeCores->horizontalHeader()->setStretchLastSection(true);
    gradeCores->setSelectionBehavior(QAbstractItemView::SelectRows);
    gradeCores->setShowGrid(false);
    gradeCores->setIconSize(QSize(32, 20));
    codigo_cor->setModel(ListarCores);
    codigo_cor->setView(gradeCores);
    codigo_cor->setIconSize(QSize(32, 20));
    codigo_cor->setMinimumWidth(200);
    tulvar::ui::connectGuarded(gradeCores, &QAbstractItemView::doubleClicked, this,
                               [this] { MostraPaginaCadastro(); });
    qtd = new QSpinBox;
    qtd->setObjectName(QStringLiteral("qtd"));
    qtd->setRange(-999999, 999999);
    qtd->setAlignment(Qt::AlignRight);
    // Read-only until an edit starts; HabilitaBotoes2 then keeps this in step with the save
    // button.
    qtd->setReadOnly(true);
    eg->addWidget(rotulo(QStringLiteral("Tamanho"), codigo_tamanho), 0, 0);
    eg->addWidget(rotulo(QStringLiteral("Cor"), codigo_cor), 0, 1);
    eg->addWidget(rotulo(QStringLiteral("QTD"), qtd), 0, 2);
    eg->addWidget(codigo_tamanho, 1, 0);
    eg->addWidget(codigo_cor, 1, 1);
    eg->addWidget(qtd, 1, 2);
    eg->setColumnStretch(3, 1);
    pg->addLayout(eg);

    // Column numbers here follow the setColumns call below: 0 size, 1 picture, 2 colour name, 3
    // quantity. Changing that order means changing these tests too.
    VW_GRID_PRODUTOGRADE = new TModeloApresentado(
        [this, figuras](const ui::ResultModel& m, int linha, int coluna,
                        int papel) -> std::optional<QVariant> {
            if (coluna == 0 && papel == Qt::TextAlignmentRole)
                return QVariant(int(Qt::AlignLeft | Qt::AlignVCenter)); // a name, though the field is a code
            if (coluna == 0 && papel == Qt::DisplayRole) {
                // The size's name from the size list.
                const auto t = inteiro(&m, linha, "codigo_tamanho");
                // The query returns only the size's code, so the name is found by walking the
                // loaded size list. A code that is not in the list shows as blank rather than as a
                // number.
                for (int i = 0; t && i < Listartamanhos->rowCount(); ++i)
                    if (inteiro(Listartamanhos, i, "codigo") == t)
                        return QVariant(
                            Listartamanhos->text(i, Listartamanhos->fieldIndex(QStringLiteral("nome"))));
                return QVariant(QString());
            }
            if (coluna == 1) {
                // This column's field holds the picture's raw text, which must not be painted; the
                // picture itself goes out under the decoration role.
                if (papel == Qt::DisplayRole)
                    return QVariant(QString());
                if (papel == Qt::DecorationRole)
                    return figuraDaCor(*figuras, m, linha, QStringLiteral("codigo_cor"));
            }
            if (coluna == 3 && papel == Qt::DisplayRole) {
                const int f = m.fieldIndex(QStringLiteral("qtd"));
                const auto d = f >= 0 ? m.decimal(linha, f) : std::nullopt;
                // Trailing zeros are dropped, so 5.00 shows as 5 and 2.50 keeps one decimal. A
                // null quantity falls through to the base model.
                if (d) {
                    const Decimal n = d->normalized();
                    return QVariant(formatDecimal(n, qMax(0, n.scale()), Rounding::HalfEven));
                }
            }
            return std::nullopt;
        },
        this);
    VW_GRID_PRODUTOGRADE->setObjectName(QStringLiteral("VW_GRID_PRODUTOGRADE"));
    VW_GRID_PRODUTOGRADE->setColumns({{QStringLiteral("codigo_tamanho"), QStringLiteral("Tamanho")},
                                      {QStringLiteral("imagem"), QStringLiteral(" ")},
                                      {QStringLiteral("nome"), QStringLiteral("Descrição Cor")},
                                      {QStringLiteral("qtd"), QStringLiteral("QTD")}});
    GridGrade = gradeSomenteLeitura("GridGrade", VW_GRID_PRODUTOGRADE);
    pg->addWidget(GridGrade, 1);

    // Lote.
    auto* pl = static_cast<QVBoxLayout*>(PaginaLote->layout());
    const BotoesCadastro bl = botoesPagina(pl, "Incluir3", "Excluir3", "Alterar3", "Salvar3", "Abandonar3");
    Incluir3 = bl.incluir;
    Excluir3 = bl.excluir;
    Alterar3 = bl.alterar;
    Salvar3 = bl.salvar;
    Abandonar3 = bl.abandonar;
    tulvar::ui::connectGuarded(Incluir3, &QPushButton::clicked, this, [this] { Incluir3Click(); });
    tulvar::ui::connectGuarded(Excluir3, &QPushButton::clicked, this, [this] { Excluir3Click(); });
    tulvar::ui::connectGuarded(Alterar3, &QPushButton::clicked, this, [this] { Alterar3Click(); });
    tulvar::ui::connectGuarded(Salvar3, &QPushButton::clicked, this, [this] { Salvar3Click(); });
    tulvar::ui::connectGuarded(Abandonar3, &QPushButton::clicked, this, [this] { Abandonar3Click(); });

    auto* el = new QGridLayout;
    lote = new QLineEdit;
    lote->setObjectName(QStringLiteral("lote"));
    lote->setMaxLength(20);
    InstalaMaiusculas(lote);
    validade = new QLineEdit;
    validade->setObjectName(QStringLiteral("validade"));
    // In a Qt mask "0" allows a digit but does not demand one, so an incomplete date can be left
    // in the field. It is parsed and checked when the lot is saved.
    validade->setInputMask(QStringLiteral("00/00/0000; "));
    qtd_lote = new QLineEdit;
    qtd_lote->setObjectName(QStringLiteral("qtd_lote"));
    qtd_lote->setAlignment(Qt::AlignRight);
    InstalaFiltroDecimal(qtd_lote);
    el->addWidget(rotulo(QStringLiteral("Lote"), lote), 0, 0);
    el->addWidget(rotulo(QStringLiteral("Validade"), validade), 0, 1);
    el->addWidget(rotulo(QStringLiteral("QTD"), qtd_lote), 0, 2);
    el->addWidget(lote, 1, 0);
    el->addWidget(validade, 1, 1);
    el->addWidget(qtd_lote, 1, 2);
    el->setColumnStretch(3, 1);
    pl->addLayout(el);

    TabelaLote = new ui::ResultModel(this);
    TabelaLote->setObjectName(QStringLiteral("TabelaLote"));
    TabelaLote->setColumns({{QStringLiteral("lote"), QStringLiteral("Lote")},
                            {QStringLiteral("validade"), QStringLiteral("Validade")},
                            {QStringLiteral("qtd"), QStringLiteral("QTD")}});
    // The model is set inside this call, which creates the view's selection model; the connection
    // below needs it to exist already.
    GridLote = gradeSomenteLeitura("GridLote", TabelaLote);
    pl->addWidget(GridLote, 1);
    // The editors show the lot under the grid's cursor, except while one is being edited.
    tulvar::ui::connectGuarded(GridLote->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                               [this](const QModelIndex& cur) {
                                   if (!EdicaoLote.editando())
                                       mostraLinhaLote(cur.isValid() ? cur.row() : -1);
                               });
    // No lot is being edited yet, so the editors start read-only.
    travaLote();

    tulvar::ui::guarded([&] { abreListasGrade(); });
}

// Reads both lists again without losing what was chosen. The codes are saved first, since loading
// resets the combos and the same item may come back in another row. An item that has vanished from
// its list leaves its combo empty.
void TFrmCadastroProdutos::abreListasGrade() {
    const auto tamanho = codigoEscolhido(codigo_tamanho, Listartamanhos);
    const auto cor = codigoEscolhido(codigo_cor, ListarCores);
    Listartamanhos->setResult(ListaTamanhos(conexao()));
    ListarCores->setResult(ListaCores(conexao()));
    escolheCodigo(codigo_tamanho, Listartamanhos, tamanho);
    escolheCodigo(codigo_cor, ListarCores, cor);
}

// Runs each time the page is opened. The editors end up empty even though the grid has a current
// row, because on this page they show a row only while it is edited or just after.
void TFrmCadastroProdutos::abrePaginaGrade() {
    const auto codigo = CodigoProdutoAtual();
    if (!codigo)
        return;
    // A row left open when the user left the page is dropped as the page's rows are read again,
    // and the buttons go back to browsing with it.
    if (TabelaGrade.editando()) {
        // HabilitaBotoes2 flips the buttons, so it may run only if an edit is really open;
        // otherwise it would put the page into editing state.
        HabilitaBotoes2(1);
        codigo_tamanho->setEnabled(true);
        codigo_cor->setEnabled(true);
    }
    TabelaGrade = TLinhaPagina();
    tulvar::ui::guarded([&] {
        abreListasGrade();
        abreListaGrade();
    });
    mostraLinhaGrade(std::nullopt);
}

void TFrmCadastroProdutos::abreListaGrade() {
    // The cursor stays on the row it was on (the next one after a deletion).
    const int antes = GridGrade->currentIndex().isValid() ? GridGrade->currentIndex().row() : 0;
    const auto codigo = CodigoProdutoAtual();
    // Without a current product the parameter is null, and an SQL comparison with null matches no
    // row, so the grid comes out empty.
    VW_GRID_PRODUTOGRADE->openPaged(
        conexao(),
        QStringLiteral(
            "SELECT PG.PK, PG.CODIGO_TAMANHO, PG.QTD, PG.CODIGO_COR, (SELECT NOME FROM CORES WHERE "
            "CODIGO = PG.CODIGO_COR) AS NOME, (SELECT IMAGEM FROM CORES WHERE CODIGO = PG.CODIGO_COR) "
            "AS IMAGEM FROM PRODUTO_GRADE PG WHERE PG.CODIGO_PRODUTO =:nCOD ORDER BY PG.PK"),
        {{QStringLiteral("nCOD"), codigo ? QVariant(*codigo) : QVariant()}}, 200);
    // The rest of the pages are fetched at once because mostraLinhaGrade and Salvar2Click search
    // the loaded rows by pk and would miss a row not yet read.
    VW_GRID_PRODUTOGRADE->fetchAll();
    if (VW_GRID_PRODUTOGRADE->rowCount() > 0)
        GridGrade->setCurrentIndex(
            VW_GRID_PRODUTOGRADE->index(qMin(antes, VW_GRID_PRODUTOGRADE->rowCount() - 1), 0));
}

// Gives nothing when the grid has no current row, which callers report as no record selected.
std::optional<qint64> TFrmCadastroProdutos::pkGradeAtual() const {
    const QModelIndex i = GridGrade->currentIndex();
    return i.isValid() ? inteiro(VW_GRID_PRODUTOGRADE, i.row(), "pk") : std::nullopt;
}

// The editors show the grade row being edited (from the list), or nothing.
void TFrmCadastroProdutos::mostraLinhaGrade(std::optional<qint64> pk) {
    int linha = -1;
    // A pk that is empty or no longer in the grid leaves linha at -1, which clears both combos and
    // sets the quantity to 0.
    for (int i = 0; pk && i < VW_GRID_PRODUTOGRADE->rowCount(); ++i)
        if (inteiro(VW_GRID_PRODUTOGRADE, i, "pk") == pk)
            linha = i;
    escolheCodigo(codigo_tamanho, Listartamanhos,
                  linha >= 0 ? inteiro(VW_GRID_PRODUTOGRADE, linha, "codigo_tamanho") : std::nullopt);
    escolheCodigo(codigo_cor, ListarCores,
                  linha >= 0 ? inteiro(VW_GRID_PRODUTOGRADE, linha, "codigo_cor") : std::nullopt);
    const int fq = VW_GRID_PRODUTOGRADE->fieldIndex(QStringLiteral("qtd"));
    const auto q = linha >= 0 && fq >= 0 ? VW_GRID_PRODUTOGRADE->decimal(linha, fq) : std::nullopt;
    qtd->setValue(q ? int(q->toInt64(Rounding::HalfUp)) : 0);
}

// The argument is ignored: every call inverts the five buttons. It must therefore run exactly once
// when an edit starts and once when it ends; a second call in a row would undo the first.
void TFrmCadastroProdutos::HabilitaBotoes2(int /*aOpcao*/) {
    // Each button's own state: the page is off while its tab is.
    for (QPushButton* b : {incluir2, excluir2, Salvar2, Abandonar2, alterar2})
        b->setEnabled(!b->isEnabledTo(PaginaGrade));
    // Evaluated after the flip, so the quantity can be typed exactly while saving is possible.
    qtd->setReadOnly(!Salvar2->isEnabledTo(PaginaGrade));
}

void TFrmCadastroProdutos::incluir2Click() {
    const auto codigo = CodigoProdutoAtual();
    if (!codigo)
        return;
    // The product's code is kept with the open row, and Salvar2Click stores under that code
    // instead of asking for the current product again.
    TabelaGrade = TLinhaPagina{TEstadoLinha::Inserindo, std::nullopt, *codigo};
    mostraLinhaGrade(std::nullopt);
    codigo_tamanho->setEnabled(true);
    codigo_cor->setEnabled(true);
    qtd->setValue(0);
    HabilitaBotoes2(2);
    DicasInclusao(Salvar2, Abandonar2);
    codigo_tamanho->setFocus();
}

// The row is read again from the database instead of from the grid, so the editors start from the
// stored quantity even if the grid is out of date.
void TFrmCadastroProdutos::alterar2Click() {
    const auto pk = pkGradeAtual();
    db::Result linha;
    // If the query fails the method leaves here, without the message about nothing being selected,
    // which would be misleading.
    if (!tulvar::ui::guarded([&] {
            if (pk)
                linha = conexao().exec(QStringLiteral("SELECT *FROM PRODUTO_GRADE WHERE PK =:wPK"),
                                       {{QStringLiteral("wPK"), *pk}});
        }))
        return;
    // Also reached when the grid still shows a row that has since been deleted from the database.
    if (!pk || linha.isEmpty()) {
        Alerta(QStringLiteral("Nenhum Registro Selecionado Para Alteração !"));
        return;
    }
    TabelaGrade = TLinhaPagina{TEstadoLinha::Alterando, pk, CodigoProdutoAtual().value_or(0)};
    // The values come from the row just read, by code, so each combo ends up empty if its list
    // lacks that code.
    escolheCodigo(codigo_tamanho, Listartamanhos, linha.integer(0, QStringLiteral("codigo_tamanho")));
    escolheCodigo(codigo_cor, ListarCores, linha.integer(0, QStringLiteral("codigo_cor")));
    const auto q = linha.decimal(0, QStringLiteral("qtd"));
    qtd->setValue(q ? int(q->toInt64(Rounding::HalfUp)) : 0);
    // Only the quantity changes: the size and colour are the row's.
    codigo_tamanho->setEnabled(false);
    codigo_cor->setEnabled(false);
    HabilitaBotoes2(2);
    qtd->setFocus();
    qtd->selectAll();
    DicasAlteracao(Salvar2, Abandonar2);
}

// Stores the open row, reads the grid again and then looks for the row that received the quantity.
// An inclusion may be merged into an existing row, so its pk cannot be known beforehand and is
// searched for afterwards.
void TFrmCadastroProdutos::Salvar2Click() {
    if (!TabelaGrade.editando())
        return;
    const qint64 q = qtd->value();
    const bool alterando = TabelaGrade.estado == TEstadoLinha::Alterando;
    const auto tamanho = codigoEscolhido(codigo_tamanho, Listartamanhos);
    const auto cor = codigoEscolhido(codigo_cor, ListarCores);
    // Stays false only for an inclusion with neither size nor colour chosen; an alteration that
    // raises no error counts as done.
    bool fechou = false;
    try {
        if (alterando) {
            AlteraGrade(conexao(), *TabelaGrade.pk, q);
            fechou = true;
        } else {
            fechou = IncluiGrade(conexao(), TabelaGrade.codigo_produto, tamanho, cor, q) !=
                     TInclusaoGrade::NadaEscolhido;
        }
    } catch (const db::Error& e) {
        // Nothing was stored; the row stays open to be corrected or abandoned.
        FormErro(QStringLiteral("Não Foi Possível Gravar O Registro !\r\n") + e.message(), windowTitle());
        return;
    }
    // The grid must be read before the search below, which goes through the loaded rows.
    tulvar::ui::guarded([&] { abreListaGrade(); });
    Controle_Alterado_Incluido_Delete = true;
    if (!fechou) {
        // Neither size nor colour: nothing is stored and the row stays open for them.
        codigo_tamanho->setFocus();
        return;
    }
    // The row that took the quantity: the altered one, or the first of that size and/or colour.
    std::optional<qint64> salvo = alterando ? TabelaGrade.pk : std::nullopt;
    for (int i = 0; !alterando && !salvo && i < VW_GRID_PRODUTOGRADE->rowCount(); ++i) {
        // A choice left empty matches any row. With size 3 and no colour, the first row of size 3
        // is taken, whatever its colour.
        const bool t = !tamanho || inteiro(VW_GRID_PRODUTOGRADE, i, "codigo_tamanho") == tamanho;
        const bool c = !cor || inteiro(VW_GRID_PRODUTOGRADE, i, "codigo_cor") == cor;
        if (t && c)
            salvo = inteiro(VW_GRID_PRODUTOGRADE, i, "pk");
    }
    // The edit is closed before the buttons are flipped back; from here a further save does
    // nothing, since editando() is tested first.
    TabelaGrade.estado = TEstadoLinha::Navegando;
    TabelaGrade.pk = salvo;
    HabilitaBotoes2(1);
    for (int i = 0; salvo && i < VW_GRID_PRODUTOGRADE->rowCount(); ++i)
        if (inteiro(VW_GRID_PRODUTOGRADE, i, "pk") == salvo)
            GridGrade->setCurrentIndex(VW_GRID_PRODUTOGRADE->index(i, 0));
    mostraLinhaGrade(salvo);
}

// Drops what was typed. After an alteration the editors return to the row as the grid has it;
// after an inclusion they are emptied.
void TFrmCadastroProdutos::Abandonar2Click() {
    codigo_tamanho->setEnabled(true);
    codigo_cor->setEnabled(true);
    // The pk depends on the state, so it has to be taken before the state is set back to browsing.
    const auto pk = TabelaGrade.estado == TEstadoLinha::Alterando ? TabelaGrade.pk : std::nullopt;
    TabelaGrade.estado = TEstadoLinha::Navegando;
    mostraLinhaGrade(pk);
    HabilitaBotoes2(1);
}

void TFrmCadastroProdutos::excluir2Click() {
    const auto pk = pkGradeAtual();
    if (!pk) {
        Alerta(QStringLiteral("Nenhum Registro Selecionado Para Exclusão !"));
        return;
    }
    if (!Pergunta(QStringLiteral("Deseja Realmente Excluir Este Registro ?")))
        return;
    try {
        // An empty text means the deletion is allowed; otherwise it is the reason to show. The
        // check and the deletion share one try block, so a database error in either gives the same
        // message and leaves the grid as it was.
        const QString recusa = RecusaExclusaoGrade(conexao(), *pk);
        if (!recusa.isEmpty()) {
            Alerta(recusa);
            return;
        }
        ExcluiGrade(conexao(), *pk);
    } catch (const db::Error&) {
        Alerta(QStringLiteral("Não É Possível Excluir Este Registro !"));
        return;
    }
    tulvar::ui::guarded([&] { abreListaGrade(); });
    // The deletion lowered the product's stock: the record shows it, so that a later save of the
    // product does not write the old stock back.
    releProdutoAtual();
}

// The current product read again from the database, the search result kept around it.
void TFrmCadastroProdutos::releProdutoAtual() {
    // Remembered before the reload, which may leave another product current or none.
    const auto codigo = CodigoProdutoAtual();
    if (!codigo)
        return;
    tulvar::ui::guarded([&] {
        RecarregaAposExclusao();
        if (CodigoProdutoAtual() == codigo)
            return;
        // The result has no order of its own: the product may now stand in another row.
        const int f = GridTable->fieldIndex(QStringLiteral("codigo"));
        // Goes through the search result row by row, at most 2000 rows. Pages are fetched only
        // when the walk reaches the end of what is loaded, so a product near the top is found
        // cheaply.
        for (int r = 0; f >= 0 && r < 2000; ++r) {
            if (r >= GridTable->rowCount()) {
                if (!GridTable->canFetchMore(QModelIndex()))
                    break;
                GridTable->fetchMore(QModelIndex());
                // A fetch that brought no row ends the walk; otherwise the next line would read
                // past the end of the model.
                if (r >= GridTable->rowCount())
                    break;
            }
            if (GridTable->integer(r, f) == codigo) {
                Grid->setCurrentIndex(GridTable->index(r, 0));
                return;
            }
        }
        // No longer in the result (it searched the old stock): the product alone.
        AbrePesquisa(QStringLiteral("SELECT * FROM produtos WHERE codigo = :nValor "),
                     {{QStringLiteral("nValor"), *codigo}});
    });
}

// Lote.

void TFrmCadastroProdutos::abrePaginaLote() {
    // Without a current product the page keeps what it shows.
    if (!CodigoProdutoAtual())
        return;
    // As on the grade page, the buttons are flipped back only if an edit was open. The lot's code
    // is enabled again because an alteration disables it.
    if (EdicaoLote.editando()) {
        HabilitaBotoes3(1);
        lote->setEnabled(true);
    }
    EdicaoLote = TLinhaPagina();
    abreTabelaLote();
}

// Reads the product's lots and places the cursor: on the row with posicionaPk if it is found,
// otherwise on the row number linha. A save passes the pk and a deletion passes the row number.
void TFrmCadastroProdutos::abreTabelaLote(std::optional<qint64> posicionaPk, int linha) {
    const auto codigo = CodigoProdutoAtual();
    if (!tulvar::ui::guarded([&] {
            TabelaLote->openPaged(conexao(),
                                  QStringLiteral("SELECT * FROM PRODUTO_LOTE WHERE CODIGO_PRODUTO = :nCOD"),
                                  {{QStringLiteral("nCOD"), codigo ? QVariant(*codigo) : QVariant()}}, 200);
            TabelaLote->fetchAll();
        }))
        return;
    for (int i = 0; posicionaPk && i < TabelaLote->rowCount(); ++i)
        if (inteiro(TabelaLote, i, "pk") == posicionaPk)
            linha = i;
    // Moving the cursor fires the grid's row-change handler, which fills the editors, so only an
    // empty table has to clear them directly. That handler does nothing during an edit, so
    // EdicaoLote must be back to browsing before this method is called.
    if (TabelaLote->rowCount() > 0)
        GridLote->setCurrentIndex(TabelaLote->index(qBound(0, linha, TabelaLote->rowCount() - 1), 0));
    else
        mostraLinhaLote(-1);
}

void TFrmCadastroProdutos::mostraLinhaLote(int linha) {
    const bool tem = linha >= 0 && linha < TabelaLote->rowCount();
    // With no valid row each column number becomes -1, and the reads below then all yield empty
    // text.
    const auto campo = [&](const char* nome) {
        return tem ? TabelaLote->fieldIndex(QString::fromLatin1(nome)) : -1;
    };
    const int fl = campo("lote"), fv = campo("validade"), fq = campo("qtd");
    lote->setText(fl >= 0 ? TabelaLote->text(linha, fl) : QString());
    // A null expiry leaves the field blank.
    const auto d = fv >= 0 ? TabelaLote->date(linha, fv) : std::nullopt;
    validade->setText(d ? formatDate(*d) : QString());
    const auto q = fq >= 0 ? TabelaLote->decimal(linha, fq) : std::nullopt;
    qtd_lote->setText(q ? formataQtdLote(*q) : QString());
    // Brings the start of a long lot code into view; setText leaves the cursor at the end.
    lote->setCursorPosition(0);
}

// The editors take typing only while a lot is added or altered.
void TFrmCadastroProdutos::travaLote() {
    const bool livre = EdicaoLote.editando();
    for (QLineEdit* e : {lote, validade, qtd_lote})
        e->setReadOnly(!livre);
}

// Like HabilitaBotoes2, this ignores its argument and inverts the buttons, so calls must come in
// pairs. isEnabledTo reads a button's own state even while the whole page is disabled, where
// isEnabled would report false.
void TFrmCadastroProdutos::HabilitaBotoes3(int /*aOpcao*/) {
    for (QPushButton* b : {Incluir3, Excluir3, Salvar3, Abandonar3, Alterar3})
        b->setEnabled(!b->isEnabledTo(PaginaLote));
}

void TFrmCadastroProdutos::Incluir3Click() {
    const auto codigo = CodigoProdutoAtual();
    if (!codigo)
        return;
    // The state is set before travaLote, which reads it to decide whether the editors accept
    // typing.
    EdicaoLote = TLinhaPagina{TEstadoLinha::Inserindo, std::nullopt, *codigo};
    mostraLinhaLote(-1);
    travaLote();
    lote->setEnabled(true);
    HabilitaBotoes3(2);
    DicasInclusao(Salvar3, Abandonar3);
    lote->setFocus();
}

// Unlike the grade page, the values come from the loaded grid row, without another query.
void TFrmCadastroProdutos::Alterar3Click() {
    const QModelIndex i = GridLote->currentIndex();
    const auto pk = i.isValid() ? inteiro(TabelaLote, i.row(), "pk") : std::nullopt;
    if (!pk) {
        Alerta(QStringLiteral("Nenhum Registro Selecionado Para Alteração !"));
        return;
    }
    // The product's code is taken from the lot's own row first; the current product, and then 0,
    // are only fallbacks.
    EdicaoLote = TLinhaPagina{
        TEstadoLinha::Alterando, pk,
        inteiro(TabelaLote, i.row(), "codigo_produto").value_or(CodigoProdutoAtual().value_or(0))};
    mostraLinhaLote(i.row());
    // The quantity is typed over in its plain form, without thousands dots.
    if (const auto q = parseScreenDecimal(qtd_lote->text()))
        qtd_lote->setText(
            formatDecimalPlain(q->normalized(), qMax(0, q->normalized().scale()), Rounding::HalfUp));
    // travaLote frees all three editors, and the lot's code is then closed separately by disabling
    // it.
    travaLote();
    HabilitaBotoes3(2);
    DicasAlteracao(Salvar3, Abandonar3);
    // The lot's code stays; its expiry and quantity change.
    lote->setEnabled(false);
    validade->setFocus();
}

// Gathers the editors into one lot, checks it, stores it and reads the table again with the cursor
// on the stored lot. A failed check or a database error returns early, with the edit still open
// and the typed values in place.
void TFrmCadastroProdutos::Salvar3Click() {
    if (!EdicaoLote.editando())
        return;
    TLoteProduto l;
    // An empty pk marks a new lot, and a filled one the lot to overwrite.
    l.pk = EdicaoLote.estado == TEstadoLinha::Alterando ? EdicaoLote.pk : std::nullopt;
    l.codigo_produto = EdicaoLote.codigo_produto;
    l.lote = lote->text();
    l.validade = parseScreenDate(validade->text());
    // The column keeps two decimals: a quantity that rounds to nothing is no quantity.
    if (const auto q = parseScreenDecimal(qtd_lote->text()))
        l.qtd = q->rounded(2, Rounding::HalfUp);
    // The check names the control at fault; anything other than the lot or the expiry sends the
    // focus to the quantity. The focus is set before the message, so the user is back in the right
    // field once it is closed.
    if (const auto falha = ChecaLote(l)) {
        QWidget* editor = falha->controle == QLatin1String("lote")       ? static_cast<QWidget*>(lote)
                          : falha->controle == QLatin1String("validade") ? static_cast<QWidget*>(validade)
                                                                         : static_cast<QWidget*>(qtd_lote);
        editor->setFocus();
        Alerta(falha->mensagem);
        return;
    }
    qint64 pk = 0;
    try {
        pk = GravaLote(conexao(), l);
    } catch (const db::Error& e) {
        // Nothing was stored; the row stays open to be corrected or abandoned.
        FormErro(QStringLiteral("Não Foi Possível Gravar O Registro !\r\n") + e.message(), windowTitle());
        return;
    }
    // Browsing must be restored before abreTabelaLote, or the row-change handler would leave the
    // editors with the typed text instead of the stored row.
    EdicaoLote.estado = TEstadoLinha::Navegando;
    travaLote();
    HabilitaBotoes3(1);
    Controle_Alterado_Incluido_Delete = true;
    abreTabelaLote(pk);
}

void TFrmCadastroProdutos::Abandonar3Click() {
    lote->setEnabled(true);
    EdicaoLote.estado = TEstadoLinha::Navegando;
    travaLote();
    HabilitaBotoes3(1);
    // The editors are filled again from the loaded table, which discards what was typed; with no
    // current row they are cleared.
    const QModelIndex i = GridLote->currentIndex();
    mostraLinhaLote(i.isValid() ? i.row() : -1);
}

void TFrmCadastroProdutos::Excluir3Click() {
    const QModelIndex i = GridLote->currentIndex();
    const auto pk = i.isValid() ? inteiro(TabelaLote, i.row(), "pk") : std::nullopt;
    if (!pk) {
        Alerta(QStringLiteral("Nenhum Registro Selecionado Para Exclusão !"));
        return;
    }
    if (!Pergunta(QStringLiteral("Deseja Realmente Excluir Este Registro ?")))
        return;
    // Row, lot code and product are copied now, because reading the table again resets the model
    // and invalidates the index.
    const int linha = i.row();
    const QString codigoLote = TabelaLote->text(linha, TabelaLote->fieldIndex(QStringLiteral("lote")));
    const qint64 produto =
        inteiro(TabelaLote, linha, "codigo_produto").value_or(CodigoProdutoAtual().value_or(0));
    try {
        // The refusal is decided by product and lot code, while the deletion itself goes by pk. An
        // empty text means nothing stands in the way.
        const QString recusa = RecusaExclusaoLote(conexao(), produto, codigoLote);
        if (!recusa.isEmpty()) {
            Alerta(recusa);
            return;
        }
        ExcluiLote(conexao(), *pk);
    } catch (const db::Error&) {
        Alerta(QStringLiteral("Não É Possível Excluir Este Registro !"));
        return;
    }
    Controle_Alterado_Incluido_Delete = true;
    // The same row number now holds the lot that followed the deleted one; after deleting the
    // last, the number is limited to the new last row.
    abreTabelaLote(std::nullopt, linha);
}

// Function keys work as shortcuts for the buttons of the page in front: F2 adds, F3 deletes, F4
// alters, F7 saves and F8 abandons. Combinations with Ctrl or Alt are left alone, and so are keys
// on other pages.
bool TFrmCadastroProdutos::teclaPaginasLoteGrade(QKeyEvent* event) {
    QWidget* pagina = Paginas->currentWidget();
    if (pagina != PaginaLote && pagina != PaginaGrade)
        return false;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const bool ehLote = pagina == PaginaLote;
    // The key is consumed even when its button is disabled, so F7 outside an edit does nothing and
    // is not offered to any other handler. The button's state decides here, which keeps keyboard
    // and mouse under the same rules.
    const auto aciona = [pagina](QPushButton* b, const std::function<void()>& acao) {
        if (b->isEnabledTo(pagina))
            acao();
        return true;
    };
    switch (event->key()) {
    case Qt::Key_F2:
        return ehLote ? aciona(Incluir3, [this] { Incluir3Click(); })
                      : aciona(incluir2, [this] { incluir2Click(); });
    case Qt::Key_F3:
        return ehLote ? aciona(Excluir3, [this] { Excluir3Click(); })
                      : aciona(excluir2, [this] { excluir2Click(); });
    case Qt::Key_F4:
        return ehLote ? aciona(Alterar3, [this] { Alterar3Click(); })
                      : aciona(alterar2, [this] { alterar2Click(); });
    case Qt::Key_F7:
        return ehLote ? aciona(Salvar3, [this] { Salvar3Click(); })
                      : aciona(Salvar2, [this] { Salvar2Click(); });
    case Qt::Key_F8:
        return ehLote ? aciona(Abandonar3, [this] { Abandonar3Click(); })
                      : aciona(Abandonar2, [this] { Abandonar2Click(); });
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter anywhere in the window moves to the next control.
        focusNextChild();
        return true;
    default:
        return false;
    }
}
