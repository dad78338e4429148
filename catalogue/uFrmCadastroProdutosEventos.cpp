// The product register's handlers: the record's controls switched as editing starts and ends, the
// row shown, the pages that follow it, the window's keys and its closing.
#include "catalogue/PesquisasCadastroProduto.h"
#include "catalogue/uFrmCadastroProdutos.h"

#include "catalogue/LigacaoProduto.h"

#include "catalogue/ControlesPagina.h"
#include "catalogue/ListasProduto.h"
#include "catalogue/PaginaConversaoProduto.h"
#include "catalogue/PaginaFornecedorProduto.h"
#include "catalogue/PaginaFotoProduto.h"
#include "catalogue/PaginaGradeProduto.h"
#include "catalogue/PaginaGraficoProduto.h"
#include "catalogue/PaginaKitProduto.h"
#include "catalogue/PaginaLoteProduto.h"
#include "catalogue/PaginaTabelaPrecoProduto.h"

#include "platform/ui/Guard.h"

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/IniFile.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmErro.h"
#include "shell/uFrmMenu.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tulvar;
using tulvar::precos::TEditoresPreco;

namespace {

// The controls that habilitacomponentes and desabilitacomponentes switch.
const QStringList& controlesProduto() {
    // The strings are handed to campo() and compared with objectName(), so they must match the
    // widgets' object names exactly. A control left out of this list falls to travaOutros instead,
    // which locks it by other means.
    static const QStringList l{QStringLiteral("codigo"),
                               QStringLiteral("nome"),
                               QStringLiteral("UN"),
                               QStringLiteral("custo"),
                               QStringLiteral("ml"),
                               QStringLiteral("preco_vista"),
                               QStringLiteral("juros"),
                               QStringLiteral("preco_prazo"),
                               QStringLiteral("ponto_pedido"),
                               QStringLiteral("grupo"),
                               QStringLiteral("subgrupo"),
                               QStringLiteral("codigo_fornecedor"),
                               QStringLiteral("referencia1"),
                               QStringLiteral("referencia2"),
                               QStringLiteral("referencia3"),
                               QStringLiteral("referencia4"),
                               QStringLiteral("retirar_estoque"),
                               QStringLiteral("controlar_grade"),
                               QStringLiteral("controlar_lote"),
                               QStringLiteral("estoque"),
                               QStringLiteral("DATA_INICIO_PROMOCAO"),
                               QStringLiteral("DATA_FIM_PROMOCAO"),
                               QStringLiteral("preco_promocao"),
                               QStringLiteral("codigo_fabricante"),
                               QStringLiteral("usa_tabela_preco"),
                               QStringLiteral("aliquota"),
                               QStringLiteral("classifica_origem"),
                               QStringLiteral("NCM"),
                               QStringLiteral("codigo_perfil_fiscal"),
                               QStringLiteral("genero"),
                               QStringLiteral("preco_gelado"),
                               QStringLiteral("ativo")};
    return l;
}

} // namespace

// Sets how many decimals the linked fields show. Prices and stock move in opposite directions:
// with casas_decimais = 3, custo gets 3 places and estoque 0; with 2, or any other value, both get
// 2. Columns not named here keep the casas they had.
void TFrmCadastroProdutos::aplicaCasasDecimais() {
    const bool tres = Parametros.casas_decimais == 3;
    for (Ligacao* l : ligacoes_) {
        if (l->coluna == QLatin1String("custo") || l->coluna == QLatin1String("preco_vista") ||
            l->coluna == QLatin1String("preco_prazo"))
            l->casas = tres ? 3 : 2;
        else if (l->coluna == QLatin1String("estoque"))
            l->casas = tres ? 0 : 2;
    }
}

// This can switch the button off but never on, so it has to run after any code that enables
// excluir, or that code would undo it.
void TFrmCadastroProdutos::corrigeExcluir() {
    if (Parametros.desabilita_excluir)
        excluir->setEnabled(false);
}

// Names for which campo() returns null are skipped. travaOutros reads editando() when it is
// called, so the record must already be in its new state when this method or desabilitacomponentes
// runs.
void TFrmCadastroProdutos::habilitacomponentes() {
    for (const QString& n : controlesProduto())
        if (QWidget* w = campo(n))
            w->setEnabled(true);
    travaOutros();
}

void TFrmCadastroProdutos::desabilitacomponentes() {
    for (const QString& n : controlesProduto())
        if (QWidget* w = campo(n))
            w->setEnabled(false);
    travaOutros();
}

// The record controls outside the switched set stay enabled but take input only while editing.
void TFrmCadastroProdutos::travaOutros() {
    const bool livre = editando();
    for (const Ligacao* l : ligacoes_) {
        // Controls in the list were switched by the caller just before; handling them again here
        // would override that.
        if (controlesProduto().contains(l->w->objectName()))
            continue;
        // Text and number editors become read-only rather than disabled, so their content can
        // still be selected and copied. The remaining kinds of control are enabled or disabled as
        // a whole, except codigo_vasilhame, whose state is left as it is.
        if (auto* e = qobject_cast<QLineEdit*>(l->w))
            e->setReadOnly(!livre);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(l->w))
            m->setReadOnly(!livre);
        else if (auto* s = qobject_cast<QSpinBox*>(l->w))
            s->setReadOnly(!livre);
        else if (l->w->objectName() != QLatin1String("codigo_vasilhame"))
            l->w->setEnabled(livre);
    }
}

// Puts one row on the screen: the linked controls first, then the price editors, the picture and
// finally the tabs. carregando_ stays up while the controls are filled, which marks those changes
// as loading and not as typing by the user.
void TFrmCadastroProdutos::MostraRegistro(const Valores& v) {
    carregando_ = true;
    for (const Ligacao* l : ligacoes_)
        l->mostra(v.value(l->coluna));
    // One slot per price field, placed by the index camposPreco_ gives for the column. A slot
    // whose column is not in that map stays empty.
    std::array<std::optional<Decimal>, TEditoresPreco::NCampos> precos{};
    for (auto it = camposPreco_.cbegin(); it != camposPreco_.cend(); ++it)
        precos[size_t(it.value())] = Decimal::parse(v.value(it.key()).toString());
    Precos.Carrega(precos);
    // The picture comes in the row as bytea text and has to be turned back into bytes before it
    // can be shown.
    Foto->mostra(BytesDoTextoBytea(v.value(QStringLiteral("imagem")).toString()));
    carregando_ = false;
    // Cleared after Precos.Carrega, so that the row just loaded counts as unmodified whatever
    // loading did to the flag.
    Precos.LinhaModificada = false;
    tabelaManipulaAfterScroll();
}

void TFrmCadastroProdutos::tabelaManipulaAfterScroll() {
    atualizaAbas();
}

// Pages follow the current row; while the product is edited only the record page answers.
void TFrmCadastroProdutos::atualizaAbas() {
    const Valores v = registroAtual();
    const bool temCodigo = v.value(QStringLiteral("codigo")).isValid();
    const bool livre = !editando();
    // Outside editing a tab follows its own condition. During editing the condition is ignored and
    // only the page in front stays enabled: with the record page open and controlar_lote = "S",
    // the lot tab is still off until the edit ends, when this method has to run again to bring it
    // back.
    const auto habilita = [&](QWidget* p, bool sim) {
        Paginas->setTabEnabled(Paginas->indexOf(p), livre ? sim : Paginas->currentWidget() == p);
    };
    habilita(PaginaPesquisa, true);
    habilita(PaginaCadastro, true);
    // The text is trimmed before the comparison, so "S " counts as yes. A lower-case "s", an empty
    // value or a missing column counts as no.
    habilita(PaginaLote,
             v.value(QStringLiteral("controlar_lote")).toString().trimmed() == QLatin1String("S"));
    habilita(PaginaGrade,
             v.value(QStringLiteral("controlar_grade")).toString().trimmed() == QLatin1String("S"));
    habilita(cxTabSheet4, temCodigo);
    habilita(cxTabSheet1, temCodigo);
    habilita(cxTabSheet7, temCodigo);
    // The inner tabs do not go through habilita, so they depend on the row alone and remain
    // reachable while the product is being edited.
    cxPageControl2->setTabEnabled(cxPageControl2->indexOf(PaginaTabelaPreco),
                                  v.value(QStringLiteral("usa_tabela_preco")).toString().trimmed() ==
                                      QLatin1String("S"));
    cxPageControl2->setTabEnabled(cxPageControl2->indexOf(PaginaKit),
                                  v.value(QStringLiteral("tipo")).toString().trimmed() == QLatin1String("K"));
}

void TFrmCadastroProdutos::PesquisarClick() {
    cxButton1Click();
}

void TFrmCadastroProdutos::cxButton1Click() {
    if (editando())
        return;
    // From the search page this goes to the record, and from any other page, lots and grade
    // included, it goes back to the search.
    Paginas->setCurrentWidget(Paginas->currentWidget() == PaginaPesquisa ? PaginaCadastro : PaginaPesquisa);
}

// Reacts to a change of the main page. The detail pages load their data here, when they come to
// the front, so moving between products costs no queries for pages nobody opens.
void TFrmCadastroProdutos::PaginasChange() {
    QWidget* p = Paginas->currentWidget();
    if (p == PaginaPesquisa || p == PaginaCadastro) {
        cxPageControl2->setCurrentWidget(cxTabSheet5);
        // The total is checked only if a lot or grade changed since the last successful check.
        // When the check fails the flag stays up, and closeEvent will test the total again. With
        // no check installed the flag is simply cleared.
        if (Controle_Alterado_Incluido_Delete && (!ControlaLoteGrade_QTD || ControlaLoteGrade_QTD()))
            Controle_Alterado_Incluido_Delete = false;
    } else if (p == PaginaLote) {
        Lote->abre();
    } else if (p == PaginaGrade) {
        Grade->abre();
    } else if (p == cxTabSheet4) {
        Fornecedor->abre();
    } else if (p == cxTabSheet1) {
        Grafico->abre();
    } else if (p == cxTabSheet7) {
        Conversao->abre();
    }
}

// The price-table and kit pages are also opened only when shown; the complement page just has its
// vasilhame handler run again.
void TFrmCadastroProdutos::cxPageControl2Change() {
    QWidget* p = cxPageControl2->currentWidget();
    if (p == PaginaComplemento)
        Pesquisas->vasilhamePropertiesEditValueChanged();
    else if (p == PaginaTabelaPreco)
        TabelaPreco->abre();
    else if (p == PaginaKit)
        Kit->abre();
}

std::optional<qint64> TFrmCadastroProdutos::CodigoProdutoAtual() const {
    bool ok = false;
    // Empty or non-numeric text gives nullopt, which callers take as "no current product": " 42 "
    // gives 42 and "" gives nothing. A code of 0 is still a code.
    const qint64 c = registroAtual().value(QStringLiteral("codigo")).toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(c) : std::nullopt;
}

// Takes the same path as a double click on a row of the search grid.
void TFrmCadastroProdutos::MostraPaginaCadastro() {
    GridTableCellDblClick();
}

bool TFrmCadastroProdutos::FormKeyDown(QKeyEvent* event) {
    // The order of the tests matters: Escape works on every page, the pages from index 2 on then
    // take over the remaining keys, and only the search and record pages get as far as Enter, F6
    // and the base class.
    const int pagina = Paginas->currentIndex();
    if (event->key() == Qt::Key_Escape && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // close() passes through closeEvent, which may refuse. The key counts as handled either
        // way.
        close();
        return true;
    }
    if (pagina >= 2)
        return teclaPaginasLoteGrade(event); // the pages of lots and grade have their own keys
    // If FormKeyPress declines, Enter goes on to the base class like any other key.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && FormKeyPress(event))
        return true;
    if (event->key() == Qt::Key_F6 && editando()) {
        // Inside the supplier and tax-rate boxes F6 opens their lookups.
        QWidget* f = QApplication::focusWidget();
        if (f == texto(QStringLiteral("codigo_fornecedor"))) {
            Pesquisas->codigo_fornecedorPropertiesButtonClick();
            return true;
        }
        if (f == texto(QStringLiteral("aliquota"))) {
            Pesquisas->aliquotaPropertiesButtonClick();
            return true;
        }
    }
    return TFrmCadastro::FormKeyDown(event);
}

bool TFrmCadastroProdutos::eventFilter(QObject* watched, QEvent* event) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        // Events of objects outside this window, or of things that are not widgets, go straight to
        // the base class.
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !isAncestorOf(w))
            return TFrmCadastro::eventFilter(watched, event);
        if (event->type() == QEvent::FocusOut) {
            if (auto* e = qobject_cast<QLineEdit*>(watched)) {
                const QString nome = e->objectName();
                if (camposPreco_.contains(nome)) {
                    // Sai has to come before mostraPreco: the editor is redrawn from the price
                    // state that leaving the field has just settled.
                    Precos.Sai(camposPreco_.value(nome));
                    mostraPreco(camposPreco_.value(nome));
                } else if (nome == QLatin1String("estoque")) {
                    estoqueExit();
                } else if (nome == QLatin1String("codigo_fornecedor") || nome == QLatin1String("aliquota")) {
                    StatusBar1->clearMessage();
                } else if (e == ChavePesquisa) {
                    // Not when a box or another window took the focus for a moment.
                    const auto motivo = static_cast<QFocusEvent*>(event)->reason();
                    if (motivo != Qt::PopupFocusReason && motivo != Qt::ActiveWindowFocusReason)
                        ChavePesquisaExit();
                }
            }
        } else if (event->type() == QEvent::FocusIn) {
            if (watched == texto(QStringLiteral("codigo_fornecedor")) ||
                watched == texto(QStringLiteral("aliquota")))
                StatusBar1->showMessage(QStringLiteral("Tecle [F6] Para Pesquisar"));
        }
        // The event is passed on in every case; the branches above react to focus changes without
        // consuming them.
        return TFrmCadastro::eventFilter(watched, event);
    });
}

// The refusals come in order: first FormCloseQuery, then the lot or grade total. FormClose runs
// only when both let the window go, so a refused close leaves the change flag up and the grid
// layout unsaved.
void TFrmCadastroProdutos::closeEvent(QCloseEvent* event) {
    tulvar::ui::guarded([&] {
        if (!FormCloseQuery()) {
            event->ignore();
            return;
        }
        // A grade or lot total still wrong keeps the window (a child is minimised instead).
        if (Controle_Alterado_Incluido_Delete && ControlaLoteGrade_QTD && !ControlaLoteGrade_QTD()) {
            event->ignore();
            if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
                sub->showMinimized();
            return;
        }
        FormClose();
        event->accept();
    });
}

void TFrmCadastroProdutos::FormClose() {
    // Nothing is left to check once the window closes, so the flag must not survive into a later
    // use of the same object.
    Controle_Alterado_Incluido_Delete = false;
    guardaGrade();
}

// The current product read again from the database, the search result kept around it.
void TFrmCadastroProdutos::ReleProdutoAtual() {
    // The code is taken before the reload, because reloading can leave another row current.
    const auto codigo = CodigoProdutoAtual();
    if (!codigo)
        return;
    tulvar::ui::guarded([&] {
        RecarregaAposExclusao();
        // If the same product is still current after the reload, the cursor is already right and
        // no search is needed.
        if (CodigoProdutoAtual() == codigo)
            return;
        posicionaNaPesquisa(*codigo);
    });
}

bool TFrmCadastroProdutos::teclaPaginasLoteGrade(QKeyEvent* event) {
    // False means the key was not used here. FormKeyDown returns that value unchanged for all
    // pages from index 2 on, so pages other than lots and grade leave the key to normal handling.
    QWidget* pagina = Paginas->currentWidget();
    if (pagina != PaginaLote && pagina != PaginaGrade)
        return false;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    // The page's editor sees the key first; Enter moves the focus only if the editor did not want
    // it.
    if ((pagina == PaginaLote ? Lote->editor : Grade->editor)->tecla(event))
        return true;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter anywhere in the window moves to the next control.
        focusNextChild();
        return true;
    }
    return false;
}
