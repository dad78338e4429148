/*
 * Prints bar-code labels for one product, chosen by typing its code or through the search window.
 * Both ways fill the same three things, the code field, the name field and PrecoPrazo, and
 * confirmarClick prints from them without querying the table again. Name and price must therefore
 * match the code before printing, which is why emptying the code or entering an unknown one clears
 * them as well. Printing asks for a printer, offers position tests and then prints the copies one
 * by one.
 */
#include "catalogue/uFrmImpressaoEtiquetaCodigoBarra.h"

#include "catalogue/EtiquetaCodigoBarra.h"
#include "catalogue/uFrmCadastro.h"
#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_impressoras.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QToolButton>

TFrmImpressaoEtiquetaCodigoBarra* FrmImpressaoEtiquetaCodigoBarra = nullptr;

// The message has no timeout, so it stays until another replaces it; the code field sends an empty
// text on leaving to remove its hint.
void MensagemStatus(const QString& texto) {
    if (FrmMenu && FrmMenu->StatusBar())
        FrmMenu->StatusBar()->showMessage(texto);
}

// The default printer is moved to the front because the dialog preselects entry 0: with A, B, C
// installed and B as default, the list reads B, A, C. A default that is not in the list is not
// added, and the order stays as it was.
std::optional<QString> EscolheImpressoraInstalada(QWidget* parent) {
    QStringList l = ListaImpressoras();
    const QString padrao = GetDefaultPrinterName();
    if (l.removeAll(padrao))
        l.prepend(padrao);
    bool ok = false;
    const QString escolhida = QInputDialog::getItem(parent, QStringLiteral("Imprimir"),
                                                    QStringLiteral("Impressora:"), l, 0, false, &ok);
    if (!ok)
        return std::nullopt;
    return escolhida;
}

TFrmImpressaoEtiquetaCodigoBarra::TFrmImpressaoEtiquetaCodigoBarra(QWidget* parent,
                                                                   tulvar::db::Connection* conexao)
    : TJanelaCatalogo(QStringLiteral("Impressão Etiqueta De Código De Barra"), parent, conexao) {
    setObjectName(QStringLiteral("FrmImpressaoEtiquetaCodigoBarra"));
    EscolheImpressora = [this] { return EscolheImpressoraInstalada(this); };
    auto* f = new QFormLayout(this);
    codigo = campoNumerico(QStringLiteral("codigo"), 9);
    f->addRow(QStringLiteral("Código"), comBotao(codigo, codigoBotao));
    nome = new QLineEdit(this);
    nome->setObjectName(QStringLiteral("nome"));
    nome->setReadOnly(true);
    f->addRow(QStringLiteral("Produto"), nome);
    QtdCopias = campoNumerico(QStringLiteral("QtdCopias"), 0);
    QtdCopias->setText(QStringLiteral("1"));
    f->addRow(QStringLiteral("Qtd Cópias"), QtdCopias);
    f->addRow(botoesConfirmaCancela(confirmar, cancelar));
    tulvar::ui::connectGuarded(confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
    tulvar::ui::connectGuarded(codigoBotao, &QToolButton::clicked, this,
                               [this] { codigoPropertiesButtonClick(); });
    tulvar::ui::connectGuarded(codigo, &QLineEdit::editingFinished, this, [this] { codigoExit(); });
    // textEdited fires for the user's typing but not for setText, so filling the code from the
    // search does not pass through here.
    tulvar::ui::connectGuarded(codigo, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.isEmpty()) {
            nome->clear();
            PrecoPrazo = {};
        }
    });
    tulvar::ui::connectGuarded(QtdCopias, &QLineEdit::editingFinished, this, [this] {
        if (QtdCopias->text().trimmed().isEmpty())
            QtdCopias->setText(QStringLiteral("1"));
    });
    instalaTeclas();
}

TFrmImpressaoEtiquetaCodigoBarra::~TFrmImpressaoEtiquetaCodigoBarra() {
    tulvar::ui::markClosing(this);
    // Cleared only when it points to this window, so that destroying a second instance leaves the
    // registered one in place.
    if (FrmImpressaoEtiquetaCodigoBarra == this)
        FrmImpressaoEtiquetaCodigoBarra = nullptr;
}

bool TFrmImpressaoEtiquetaCodigoBarra::eventFilter(QObject* o, QEvent* e) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        if (o == codigo && e->type() == QEvent::FocusIn)
            MensagemStatus(QStringLiteral("Tecle [F6] Para Pesquisar"));
        else if (o == codigo && e->type() == QEvent::FocusOut)
            MensagemStatus(QString());
        // The type is tested before the cast, since only a key event may be read as QKeyEvent.
        // Returning true keeps F6 from the field and from the base class.
        if (o == codigo && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F6) {
            tulvar::ui::guarded([this] { codigoPropertiesButtonClick(); });
            return true;
        }
        return TJanelaCatalogo::eventFilter(o, e);
    });
}

void TFrmImpressaoEtiquetaCodigoBarra::codigoPropertiesButtonClick() {
    TPesquisaDados PesquisaDados1(this);
    preparaPesquisa(PesquisaDados1, QStringLiteral("produtos"), QStringLiteral("nome"));
    // preco_prazo has no title or width below; it is selected because the label needs the price,
    // which spares a second query after the choice.
    PesquisaDados1.TabelaPesquisa.SelectColunas = {QStringLiteral("nome, codigo, preco_prazo")};
    PesquisaDados1.GridPesquisa.DescricaoColunas = {QStringLiteral("Nome"), QStringLiteral("Código")};
    PesquisaDados1.GridPesquisa.TamanhoColunas = {QStringLiteral("360"), QStringLiteral("105")};
    PesquisaDados1.TituloPesquisa = QStringLiteral("Pesquisa De Produtos");
    if (!PesquisaDados1.Execute())
        return;
    const TPesquisaQuery& r = PesquisaDados1.ResultadoPesquisa();
    codigo->setText(QString::number(r.FieldInteger(QStringLiteral("codigo")).value_or(0)));
    nome->setText(r.FieldText(QStringLiteral("nome")));
    PrecoPrazo = r.FieldDecimal(QStringLiteral("preco_prazo")).value_or(tulvar::Decimal());
    QtdCopias->setFocus();
}

// Looks the typed code up and keeps its name and price for confirmarClick.
void TFrmImpressaoEtiquetaCodigoBarra::codigoExit() {
    const QString c = codigo->text().trimmed();
    if (c.isEmpty()) {
        nome->clear();
        PrecoPrazo = {};
        return;
    }
    const tulvar::db::Result r =
        conexao().exec(QStringLiteral("select nome, preco_prazo from produtos where codigo = :nCod"),
                       {{QStringLiteral("nCod"), c.toLongLong()}});
    if (r.isEmpty()) {
        // The code is emptied before the alert, so if the field is left again this method ends in
        // the empty branch and does not warn twice.
        codigo->clear();
        nome->clear();
        PrecoPrazo = {};
        Alerta(QStringLiteral("Código Não Encontrado !"));
        codigo->setFocus();
        return;
    }
    nome->setText(r.text(0, QStringLiteral("nome")));
    PrecoPrazo = r.decimalOr(0, QStringLiteral("preco_prazo"));
}

void TFrmImpressaoEtiquetaCodigoBarra::confirmarClick() {
    const QString c = codigo->text().trimmed();
    if (c.isEmpty()) {
        Alerta(QStringLiteral("Codigo Não Informado !"));
        codigo->setFocus();
        return;
    }
    // Repeats the default of the editingFinished handler, for a confirmation that arrives before
    // that handler has run.
    if (QtdCopias->text().trimmed().isEmpty())
        QtdCopias->setText(QStringLiteral("1"));
    const std::optional<QString> impressoraEscolhida = EscolheImpressora();
    if (!impressoraEscolhida)
        return;
    tulvar::print::TextPrinter impressora(*impressoraEscolhida);
    ConfiguraImpressoraEtiqueta(impressora);
    if (Pergunta(QStringLiteral("Deseja Fazer Teste De Posicionamento ?"))) {
        // The first yes prints one test and each further yes another: yes, yes, no gives two tests
        // before the labels.
        do
            ImprimeTestePosicionamento(impressora);
        while (Pergunta(QStringLiteral("Deseja Fazer Teste De Posicionamento Novamente ?")));
    }
    // A quantity of 3 runs the loop for i = 0, 1 and 2; a quantity of 0 prints no label.
    const int copias = QtdCopias->text().toInt();
    // Read once before the loop, so all copies of a run carry the same date even if midnight
    // passes meanwhile.
    const QDate hoje = tulvar::Clock::today();
    for (int i = 0; i < copias; ++i)
        ImprimeEtiquetaCodigoBarra(impressora, c, nome->text(), PrecoPrazo, hoje);
    codigo->setFocus();
}

TFrmImpressaoEtiquetaCodigoBarra* AbreImpressaoEtiquetaCodigoBarra(QWidget* parent) {
    return MostraCadastro(FrmImpressaoEtiquetaCodigoBarra, parent);
}
