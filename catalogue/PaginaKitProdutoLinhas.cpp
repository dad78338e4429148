// The kit page's rows: shown, their prices' chains, the footer's sums, the component's code
// looked up, and the row saved through KitProduto's rules.
#include "catalogue/PaginaKitProduto.h"

#include "catalogue/ColunasKitProduto.h"
#include "catalogue/ControlesPagina.h"
#include "catalogue/KitProduto.h"
#include "catalogue/ListasProduto.h"
#include "catalogue/RelatorioKit.h"
#include "catalogue/uFrmCadastroProdutos.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QAction>
#include <QFocusEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>

#include <iterator>

using namespace tulvar;
using tulvar::precos::TEditoresPreco;
using namespace kitpagina;

namespace {

QString Dinheiro(const Decimal& d) {
    return formatDecimal(d, 2, Rounding::HalfEven);
}

std::optional<qint64> Inteiro(const QString& texto) {
    bool ok = false;
    const qint64 v = texto.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

} // namespace

void TPaginaKitProduto::abre() {
    const std::optional<qint64> kit = janela_.CodigoProdutoAtual();
    if (editor->editando() && kit && *kit == kitEditado_)
        return;
    carregaKit();
}

void TPaginaKitProduto::carregaKit() {
    editor->abre();
    for (int c = 0; c < ProdutosKit->columnCount(); ++c)
        RodapeKit->setColumnWidth(c, GridKit->columnWidth(c));
    atualizaRodapeKit();
}

// The list belongs to the product on screen: a product deleted under the page shows the next one,
// whose rows the page does not show yet.
bool TPaginaKitProduto::confereKitDaPagina() {
    if (janela_.CodigoProdutoAtual().value_or(0) == kitDaPagina_)
        return true;
    carregaKit();
    return false;
}
void TPaginaKitProduto::mostraLinhaKit(int linha) {
    const bool tem = linha >= 0 && linha < ProdutosKit->rowCount();
    const auto texto = [&](const char* campo) {
        return tem ? ProdutosKit->text(linha, ProdutosKit->fieldIndex(QString::fromLatin1(campo)))
                   : QString();
    };
    const auto valor = [&](const char* campo) -> std::optional<Decimal> {
        return tem ? ProdutosKit->decimal(linha, ProdutosKit->fieldIndex(QString::fromLatin1(campo)))
                   : std::nullopt;
    };
    codigo_produto_kit->setText(texto("codigo_produto_kit"));
    nome_produto_kit->setText(texto("nome_produto_kit"));
    nome_produto_kit->setCursorPosition(0);
    const std::optional<Decimal> qtd = valor("qtd");
    qtd_kit->setText(qtd ? Dinheiro(*qtd) : QString());
    std::array<std::optional<Decimal>, TEditoresPreco::NCampos> precos{};
    for (const EditorPrecoKit& p : kEditoresPreco)
        precos[size_t(p.campo)] = valor(p.coluna);
    PrecosKit.Carrega(precos);
}

void TPaginaKitProduto::mostraPrecoKit(TEditoresPreco::Campo c) {
    if (digitandoKit_ == c)
        return; // the typed text stays as typed
    if (QLineEdit* e = editorPrecoKit(c)) {
        const auto& v = PrecosKit.Valor(c);
        e->setText(v ? Dinheiro(*v) : QString());
    }
}

void TPaginaKitProduto::saiPrecoKit(QLineEdit* editor) {
    for (const EditorPrecoKit& p : kEditoresPreco)
        if (editorPrecoKit(p.campo) == editor) {
            PrecosKit.Sai(p.campo);
            mostraPrecoKit(p.campo);
        }
}

void TPaginaKitProduto::atualizaRodapeKit() {
    auto* somas = static_cast<QStandardItemModel*>(RodapeKit->model());
    for (int c = 0; c < int(std::size(kColunas)); ++c) {
        QString texto;
        if (kColunas[c].soma) {
            const int f = ProdutosKit->fieldIndex(QString::fromLatin1(kColunas[c].campo));
            Decimal soma;
            for (int r = 0; f >= 0 && r < ProdutosKit->rowCount(); ++r)
                soma = soma + ProdutosKit->decimal(r, f).value_or(Decimal());
            texto = Dinheiro(soma);
        }
        auto* item = new QStandardItem(texto);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont negrito = item->font();
        negrito.setBold(true);
        item->setFont(negrito);
        somas->setItem(0, c, item);
    }
}

bool TPaginaKitProduto::codigo_produto_kitKeyPress(QKeyEvent* event) {
    const QString t = event->text();
    if (t.isEmpty() || !t.at(0).isPrint())
        return false; // backspace, the arrows and the window's keys
    return !t.at(0).isDigit() || t.at(0).unicode() > 127;
}

bool TPaginaKitProduto::codigo_produto_kitPropertiesEditValueChanged() {
    codigo_produto_kit->setModified(false);
    const QString texto = codigo_produto_kit->text().trimmed();
    if (!editor->editando() || texto.isEmpty())
        return true;
    const std::optional<qint64> codigo = Inteiro(texto);
    TBuscaComponente achado;
    if (codigo) {
        if (!tulvar::ui::guarded([&] { achado = BuscaComponente(janela_.Conexao(), *codigo); }))
            return false;
    } else {
        achado.mensagem = QStringLiteral("Código Não Encontrado !");
    }
    if (achado.estado != TBuscaComponente::Estado::Encontrado) {
        codigo_produto_kit->clear();
        nome_produto_kit->clear();
        Alerta(achado.mensagem);
        codigo_produto_kit->setFocus();
        return false;
    }
    TComponenteKit linha;
    CopiaComponente(achado, linha);
    nome_produto_kit->setText(linha.nome_produto_kit);
    nome_produto_kit->setCursorPosition(0);
    // The component's own values, as it keeps them: no chain runs over them.
    std::array<std::optional<Decimal>, TEditoresPreco::NCampos> precos{};
    precos[TEditoresPreco::Custo] = linha.custo;
    precos[TEditoresPreco::Ml] = linha.ml;
    precos[TEditoresPreco::PrecoVista] = linha.preco_vista;
    precos[TEditoresPreco::Juros] = linha.juros;
    precos[TEditoresPreco::PrecoPrazo] = linha.preco_prazo;
    PrecosKit.Carrega(precos);
    return true;
}

// The lookup answers only while a row is added or altered, and its choice passes the same checks
// as a typed code: a kit chosen there is refused too, and the component's values come with it.
void TPaginaKitProduto::codigo_produto_kitPropertiesButtonClick() {
    if (!editor->editando())
        return;
    if (!janela_.ExecutaPesquisa(*PesquisaDadosProdutos))
        return;
    codigo_produto_kit->setText(
        PesquisaDadosProdutos->ResultadoPesquisa().FieldText(QStringLiteral("codigo")));
    nome_produto_kit->setText(PesquisaDadosProdutos->ResultadoPesquisa().FieldText(QStringLiteral("nome")));
    codigo_produto_kitPropertiesEditValueChanged();
}

void TPaginaKitProduto::ImprimirClick() {
    const std::optional<qint64> kit = janela_.CodigoProdutoAtual();
    if (!kit)
        return;
    ImprimeRelatorioKit(janela_.Conexao(), *kit, FrmMenu ? FrmMenu->ConfigSistema.NomeEmpresa : QString(),
                        &janela_);
}

// The editors take input only while a row is added or altered; the name never.
void TPaginaKitProduto::trava(bool livre) {
    for (QLineEdit* e : {codigo_produto_kit, qtd_kit, cxDBCurrencyEdit2, cxDBCurrencyEdit3, cxDBCurrencyEdit4,
                         cxDBCurrencyEdit5, cxDBCurrencyEdit6})
        e->setReadOnly(!livre);
    PrecosKit.SalvarHabilitado = salvar7->isEnabled();
}

std::optional<qint64> TPaginaKitProduto::grava(std::optional<qint64> pk) {
    // A code typed but not yet left is looked up first.
    if (codigo_produto_kit->isModified() && !codigo_produto_kitPropertiesEditValueChanged())
        return std::nullopt;
    TComponenteKit linha;
    linha.pk = pk;
    linha.codigo_produto = kitEditado_;
    linha.codigo_produto_kit = Inteiro(codigo_produto_kit->text());
    linha.nome_produto_kit = nome_produto_kit->text();
    linha.qtd = parseScreenDecimal(qtd_kit->text());
    linha.custo = PrecosKit.Valor(TEditoresPreco::Custo);
    linha.ml = PrecosKit.Valor(TEditoresPreco::Ml);
    linha.preco_vista = PrecosKit.Valor(TEditoresPreco::PrecoVista);
    linha.juros = PrecosKit.Valor(TEditoresPreco::Juros);
    linha.preco_prazo = PrecosKit.Valor(TEditoresPreco::PrecoPrazo);
    if (const std::optional<TFalhaKit> falha = ChecaComponenteKit(linha)) {
        Alerta(falha->mensagem);
        if (QWidget* w = pagina_->findChild<QWidget*>(falha->controle))
            w->setFocus();
        return std::nullopt;
    }
    // Nothing of the row or of the kit's prices stays when this fails; the row stays open.
    GravaComponenteKit(janela_.Conexao(), linha);
    // A new row has no key of its own yet: the saved row is found again after the rows are read.
    return pk.value_or(0);
}
