/*
 * Runs the page that keeps a product's stock by size and colour. Three models feed it: the size
 * list, the colour list and the grid, whose cells are presented by looking up names and pictures
 * instead of showing raw codes. A TEditorLinhas drives the editing through callbacks; an insertion
 * chooses size and colour, while an alteration first re-reads the row and then opens only the
 * quantity. State passes between the steps in produtoEditado_, pkAlterado_ and linhaAlterada_, so
 * confereAlteracao has to run before alteracao. After a save the grid is read again and the row
 * that took the quantity is searched for in it.
 */
#include "catalogue/PaginaGradeProduto.h"

#include "catalogue/ControlesPagina.h"
#include "catalogue/FigurasCores.h"
#include "catalogue/GradeProduto.h"
#include "catalogue/ListasProduto.h"
#include "catalogue/uFrmCadastroProdutos.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/ModeloApresentado.h"
#include "shell/funcoes_mensagens.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

using namespace tulvar;

TPaginaGradeProduto::TPaginaGradeProduto(QWidget* pagina, TFrmCadastroProdutos& janela)
    : QObject(pagina), janela_(janela) {
    // One picture cache serves both the colour list and the grid. The lambdas share its ownership,
    // so it lives as long as any of them does.
    auto figuras = std::make_shared<TFigurasCores>();
    // The size list shows the names and keeps the codes.
    Listartamanhos = new ui::ResultModel(pagina);
    Listartamanhos->setObjectName(QStringLiteral("Listartamanhos"));
    Listartamanhos->setColumns({{QStringLiteral("nome"), QStringLiteral("Tamanho")}});
    // The colour list: the picture beside the name.
    ListarCores = new TModeloApresentado(
        [figuras](const ui::ResultModel& m, int linha, int, int papel) -> std::optional<QVariant> {
            if (papel == Qt::DecorationRole)
                return figuraDaCor(*figuras, m, linha, QStringLiteral("codigo"));
            return std::nullopt;
        },
        pagina);
    ListarCores->setObjectName(QStringLiteral("ListarCores"));
    ListarCores->setColumns({{QStringLiteral("nome"), QStringLiteral("Cor")}});
    // A colour altered in its register shows its new picture once the list is read again.
    ui::connectGuarded(ListarCores, &QAbstractItemModel::modelReset, this, [figuras] { figuras->clear(); });

    VW_GRID_PRODUTOGRADE = new TModeloApresentado(
        [this, figuras](const ui::ResultModel& m, int linha, int coluna,
                        int papel) -> std::optional<QVariant> {
            if (coluna == 0 && papel == Qt::TextAlignmentRole)
                return QVariant(int(Qt::AlignLeft | Qt::AlignVCenter)); // a name, though the field is a code
            if (coluna == 0 && papel == Qt::DisplayRole) {
                // The size's name from the size list.
                const auto t = CampoInteiro(&m, linha, "codigo_tamanho");
                for (int i = 0; t && i < Listartamanhos->rowCount(); ++i)
                    if (CampoInteiro(Listartamanhos, i, "codigo") == t)
                        return QVariant(CampoTexto(Listartamanhos, i, "nome"));
                return QVariant(QString());
            }
            if (coluna == 1) {
                // The picture column has no text of its own; only the decoration carries the
                // colour.
                if (papel == Qt::DisplayRole)
                    return QVariant(QString());
                if (papel == Qt::DecorationRole)
                    return figuraDaCor(*figuras, m, linha, QStringLiteral("codigo_cor"));
            }
            if (coluna == 3 && papel == Qt::DisplayRole) {
                if (const auto d = CampoQuantia(&m, linha, "qtd")) {
                    // Trailing zeros are dropped: 12.500 becomes 12.5 and shows one decimal place.
                    // The qMax covers a negative scale, such as 100 held as 1E2, which shows no
                    // decimals.
                    const Decimal n = d->normalized();
                    return QVariant(formatDecimal(n, qMax(0, n.scale()), Rounding::HalfEven));
                }
            }
            return std::nullopt;
        },
        pagina);

    TEditorLinhas::Passos passos;
    passos.temDono = [this] { return janela_.CodigoProdutoAtual().has_value(); };
    passos.abertura = [this] { abreListas(); };
    passos.consulta = [this] { return LinhasGrade(janela_.Conexao(), janela_.CodigoProdutoAtual()); };
    // The editors show only the row being edited, not the one under the cursor.
    passos.mostra = [](int) {};
    passos.trava = [this](bool livre) { qtd->setReadOnly(!livre); };
    passos.inclusao = [this] {
        // The product is fixed when the insertion starts, and grava uses this value rather than
        // asking the window again.
        produtoEditado_ = *janela_.CodigoProdutoAtual();
        // Clears the choices left by the previous row, so a size or colour is stored only if the
        // user picks it for this one.
        mostra(std::nullopt);
        codigo_tamanho->setEnabled(true);
        codigo_cor->setEnabled(true);
        qtd->setValue(0);
        codigo_tamanho->setFocus();
    };
    passos.confereAlteracao = [this] { return confereAlteracao(); };
    passos.alteracao = [this] { alteracao(); };
    passos.grava = [this](std::optional<qint64> pk) { return grava(pk); };
    passos.gravado = [this] { mostra(editor->chaveAtual()); };
    // Undoes the lock that alteracao puts on the two lists. A cancelled alteration shows its row
    // again, found by the key saved at the start; a cancelled insertion leaves the editors empty.
    passos.abandono = [this] {
        codigo_tamanho->setEnabled(true);
        codigo_cor->setEnabled(true);
        mostra(editor->estado() == TEditorLinhas::Estado::Alterando ? pkAlterado_ : std::nullopt);
    };
    passos.exclui = [this](qint64 pk) { return exclui(pk); };
    // The deletion lowered the product's stock: the record shows it, so that a later save of the
    // product does not write the old stock back.
    passos.excluido = [this] { janela_.ReleProdutoAtual(); };
    TEditorLinhas::Desenho desenho{"GridGrade",
                                   "VW_GRID_PRODUTOGRADE",
                                   {{QStringLiteral("codigo_tamanho"), QStringLiteral("Tamanho")},
                                    {QStringLiteral("imagem"), QStringLiteral(" ")},
                                    {QStringLiteral("nome"), QStringLiteral("Descrição Cor")},
                                    {QStringLiteral("qtd"), QStringLiteral("QTD")}},
                                   {"incluir2", "excluir2", "alterar2", "Salvar2", "Abandonar2"}};
    desenho.alturaBotoes = 0;
    desenho.esticaBotoes = true;
    desenho.alturaLinha = 22;
    desenho.travaGrade = false;
    desenho.mantemLinha = true;
    // The model is made above, before the editor, because it carries the cell presentation; the
    // grid must use this one.
    desenho.modelo = VW_GRID_PRODUTOGRADE;
    desenho.janela = &janela_;
    editor = new TEditorLinhas(pagina, desenho, std::move(passos), TextosEstoqueProduto());
    GridGrade = editor->grade;
    GridGrade->setIconSize(QSize(32, 20));
    editor->copiaBotoes(incluir2, excluir2, alterar2, Salvar2, Abandonar2);
    auto* pg = static_cast<QVBoxLayout*>(pagina->layout());
    pg->addLayout(editor->painelBotoes);
    montaListas(pg);
    pg->addWidget(GridGrade, 1);
    // Runs last because abreListas reads both combo boxes, which montaListas has just created. The
    // guard keeps a failed query from ending the construction of the page.
    ui::guarded([&] { abreListas(); });
}

void TPaginaGradeProduto::montaListas(QVBoxLayout* pg) {
    auto* eg = new QGridLayout;
    codigo_tamanho = new QComboBox;
    codigo_tamanho->setObjectName(QStringLiteral("codigo_tamanho"));
    codigo_tamanho->setModel(Listartamanhos);
    codigo_tamanho->setMinimumWidth(120);
    codigo_cor = new QComboBox;
    codigo_cor->setObjectName(QStringLiteral("codigo_cor"));
    // A table replaces the combo box's usual popup list. With headers and grid lines off it still
    // looks like a plain list, and the last column stretches over the full width.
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
    ui::connectGuarded(gradeCores, &QAbstractItemView::doubleClicked, this,
                       [this] { janela_.MostraPaginaCadastro(); });
    qtd = new QSpinBox;
    qtd->setObjectName(QStringLiteral("qtd"));
    // Negative quantities are accepted as well.
    qtd->setRange(-999999, 999999);
    qtd->setAlignment(Qt::AlignRight);
    qtd->setReadOnly(true);
    eg->addWidget(Rotulo(QStringLiteral("Tamanho"), codigo_tamanho), 0, 0);
    eg->addWidget(Rotulo(QStringLiteral("Cor"), codigo_cor), 0, 1);
    eg->addWidget(Rotulo(QStringLiteral("QTD"), qtd), 0, 2);
    eg->addWidget(codigo_tamanho, 1, 0);
    eg->addWidget(codigo_cor, 1, 1);
    eg->addWidget(qtd, 1, 2);
    eg->setColumnStretch(3, 1);
    pg->addLayout(eg);
}

// Loading a result resets the model and loses the combo box's position, so the chosen codes are
// noted first and chosen again afterwards. Codes are kept rather than row numbers: size 7 in row 2
// is still found if a new size moves it to row 3.
void TPaginaGradeProduto::abreListas() {
    const auto tamanho = CodigoEscolhido(codigo_tamanho, Listartamanhos);
    const auto cor = CodigoEscolhido(codigo_cor, ListarCores);
    Listartamanhos->setResult(ListaTamanhos(janela_.Conexao()));
    ListarCores->setResult(ListaCores(janela_.Conexao()));
    EscolheCodigo(codigo_tamanho, Listartamanhos, tamanho);
    EscolheCodigo(codigo_cor, ListarCores, cor);
}

void TPaginaGradeProduto::abre() {
    if (!janela_.CodigoProdutoAtual())
        return;
    // A row left open when the user left the page is dropped as the page's rows are read again,
    // and the buttons go back to browsing with it.
    if (editor->editando()) {
        codigo_tamanho->setEnabled(true);
        codigo_cor->setEnabled(true);
    }
    editor->abre();
    // Comes after the rows are read again, so the editors do not keep values of the row that was
    // dropped.
    mostra(std::nullopt);
}

// The editors show the grade row (from the list), or nothing.
void TPaginaGradeProduto::mostra(std::optional<qint64> pk) {
    // Stays at -1 when no key is given or the key is not in the grid. The field readers then have
    // no row to read, which leaves both lists without a choice and the quantity at 0.
    int linha = -1;
    for (int i = 0; pk && i < VW_GRID_PRODUTOGRADE->rowCount(); ++i)
        if (CampoInteiro(VW_GRID_PRODUTOGRADE, i, "pk") == pk)
            linha = i;
    EscolheCodigo(codigo_tamanho, Listartamanhos,
                  CampoInteiro(VW_GRID_PRODUTOGRADE, linha, "codigo_tamanho"));
    EscolheCodigo(codigo_cor, ListarCores, CampoInteiro(VW_GRID_PRODUTOGRADE, linha, "codigo_cor"));
    const auto q = CampoQuantia(VW_GRID_PRODUTOGRADE, linha, "qtd");
    // The editor holds whole numbers, so 2.5 appears here as 3 although the grid shows 2.5.
    qtd->setValue(q ? int(q->toInt64(Rounding::HalfUp)) : 0);
}

// Reads the row from the database instead of trusting the grid, since it may have been changed or
// deleted after the grid was filled. Returning false, after a failed query or a missing row, keeps
// the alteration from starting.
bool TPaginaGradeProduto::confereAlteracao() {
    const auto pk = editor->chaveAtual();
    if (!ui::guarded([&] {
            linhaAlterada_ = janela_.Conexao().exec(
                QStringLiteral("SELECT *FROM PRODUTO_GRADE WHERE PK =:wPK"), {{QStringLiteral("wPK"), *pk}});
        }))
        return false;
    if (linhaAlterada_.isEmpty()) {
        Alerta(QStringLiteral("Nenhum Registro Selecionado Para Alteração !"));
        return false;
    }
    // Saved only after the row was found. The abandono step uses this key to show the row again,
    // whatever row the grid's cursor is on by then.
    pkAlterado_ = pk;
    produtoEditado_ = janela_.CodigoProdutoAtual().value_or(0);
    return true;
}

// Fills the editors from linhaAlterada_, the fresh copy read by confereAlteracao, and not from the
// grid.
void TPaginaGradeProduto::alteracao() {
    EscolheCodigo(codigo_tamanho, Listartamanhos,
                  linhaAlterada_.integer(0, QStringLiteral("codigo_tamanho")));
    EscolheCodigo(codigo_cor, ListarCores, linhaAlterada_.integer(0, QStringLiteral("codigo_cor")));
    const auto q = linhaAlterada_.decimal(0, QStringLiteral("qtd"));
    qtd->setValue(q ? int(q->toInt64(Rounding::HalfUp)) : 0);
    // Only the quantity changes: the size and colour are the row's.
    codigo_tamanho->setEnabled(false);
    codigo_cor->setEnabled(false);
    qtd->setFocus();
    qtd->selectAll();
}

// An existing pk changes only that row's quantity; without one, the quantity is added under the
// chosen size and colour. An empty result tells the editor that the row is not finished.
std::optional<qint64> TPaginaGradeProduto::grava(std::optional<qint64> pk) {
    const qint64 q = qtd->value();
    const auto tamanho = CodigoEscolhido(codigo_tamanho, Listartamanhos);
    const auto cor = CodigoEscolhido(codigo_cor, ListarCores);
    bool fechou = true;
    if (pk)
        AlteraGrade(janela_.Conexao(), *pk, q);
    else
        fechou =
            IncluiGrade(janela_.Conexao(), produtoEditado_, tamanho, cor, q) != TInclusaoGrade::NadaEscolhido;
    // The quantity has been dealt with by now, so a failure while reading the grid again is caught
    // here and does not pass for a failed save.
    ui::guarded([&] { editor->reabre(std::nullopt, editor->linhaAtual()); });
    janela_.Controle_Alterado_Incluido_Delete = true;
    if (!fechou) {
        // Neither size nor colour: nothing is stored and the row stays open for them.
        codigo_tamanho->setFocus();
        return std::nullopt;
    }
    // The row that took the quantity: the altered one, or the first of that size and/or colour.
    for (int i = 0; !pk && i < VW_GRID_PRODUTOGRADE->rowCount(); ++i) {
        // A choice left empty matches any value: with size 3 and no colour, rows (3, 1) and (3, 2)
        // both fit and the first one in the grid is taken.
        const bool t = !tamanho || CampoInteiro(VW_GRID_PRODUTOGRADE, i, "codigo_tamanho") == tamanho;
        const bool c = !cor || CampoInteiro(VW_GRID_PRODUTOGRADE, i, "codigo_cor") == cor;
        if (t && c)
            pk = CampoInteiro(VW_GRID_PRODUTOGRADE, i, "pk");
    }
    return pk;
}

bool TPaginaGradeProduto::exclui(qint64 pk) {
    // The refusal comes back as the text to show the user, and an empty text means the row may go.
    // On a refusal nothing is deleted, and false tells the editor so.
    const QString recusa = RecusaExclusaoGrade(janela_.Conexao(), pk);
    if (!recusa.isEmpty()) {
        Alerta(recusa);
        return false;
    }
    ExcluiGrade(janela_.Conexao(), pk);
    return true;
}
