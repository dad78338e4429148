/*
 * Pairs a typed code with the name it stands for, in the table that `tipo_` describes. A name
 * arrives by two routes: leaving the code box runs `CodigoExit`, which looks the code up, while
 * the button or F6 runs `BotaoClick`, which takes code and name from the chosen row. Both end in
 * `mostraNome`, but only the search emits `escolhido`. The connection and the type are held by
 * reference, so they must outlive the widget.
 */
#include "cash/CampoClassificacaoCaixa.h"

#include "platform/ui/Guard.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QToolButton>

using tulvar::ui::connectGuarded;

TCampoClassificacaoCaixa::TCampoClassificacaoCaixa(tulvar::db::Connection& conexao,
                                                   const TTipoMovimentoManual& tipo,
                                                   const QString& nomeCodigo, const QString& nomeNome,
                                                   QStatusBar* barra, QWidget* parent)
    : QWidget(parent), conexao_(conexao), tipo_(tipo), barra_(barra) {
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    codigo = new QLineEdit(this);
    codigo->setObjectName(nomeCodigo);
    // Nine digits keep the largest code at 999999999, far inside the qint64 that `Codigo` answers.
    codigo->setMaxLength(9);
    codigo->setMaximumWidth(100);
    codigo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), codigo));
    // Key and focus events go to the line edit, not to this widget, so F6 and the status bar hint
    // need the filter.
    codigo->installEventFilter(this);
    botao = new QToolButton(this);
    botao->setObjectName(nomeCodigo + QStringLiteral("Botao"));
    botao->setText(QStringLiteral("..."));
    // The click leaves the focus on the code, so a half-typed code is not looked up, and perhaps
    // refused, before the search opens.
    botao->setFocusPolicy(Qt::NoFocus);
    nome = new QLineEdit(this);
    nome->setObjectName(nomeNome);
    nome->setMaxLength(45);
    nome->setReadOnly(true);
    nome->setFocusPolicy(Qt::NoFocus);
    h->addWidget(codigo);
    h->addWidget(botao);
    h->addWidget(new QLabel(tipo.rotulo, this));
    h->addWidget(nome, 1);
    connectGuarded(botao, &QToolButton::clicked, this, [this] { BotaoClick(); });
    // `editingFinished` also fires on Enter, so the lookup can run with the focus still in the
    // box.
    connectGuarded(codigo, &QLineEdit::editingFinished, this, [this] { CodigoExit(); });
}

std::optional<qint64> TCampoClassificacaoCaixa::Codigo() const {
    const QString c = codigo->text().trimmed();
    if (c.isEmpty())
        return std::nullopt;
    // Leading zeros drop out: "007" answers 7. An empty box was answered above, so it is never
    // mistaken for code 0.
    return c.toLongLong();
}

QString TCampoClassificacaoCaixa::Nome() const {
    return nome->text();
}

void TCampoClassificacaoCaixa::limpa() {
    // Keeps listeners of the code box from seeing `textChanged` for a change the user did not
    // type.
    const QSignalBlocker b(codigo);
    codigo->clear();
    nome->clear();
}

void TCampoClassificacaoCaixa::mostraNome(const QString& n) {
    // The cut comes after the upper-casing because that can lengthen a text ("ß" becomes "SS").
    nome->setText((tipo_.nomeMaiusculo ? n.toUpper() : n).left(45));
}

void TCampoClassificacaoCaixa::BotaoClick() {
    TPesquisaDados p(this);
    p.setConnection(&conexao_);
    p.JanelaPai = window();
    p.TipoPesquisa = pdSimples;
    p.TituloPesquisa = tipo_.tituloPesquisa;
    p.TabelaPesquisa.Nome = tipo_.tabela;
    p.TabelaPesquisa.ChavePrimaria = QStringLiteral("codigo");
    p.TabelaPesquisa.ColunaPesquisa = QStringLiteral("nome");
    // One string holds both columns, in the order of the headings below; `codigo` must stay in it,
    // as the result is read by that field name.
    p.TabelaPesquisa.SelectColunas = {QStringLiteral("nome, codigo")};
    p.GridPesquisa.DescricaoColunas = {QStringLiteral("Nome"), QStringLiteral("Código")};
    // A cancelled search leaves both boxes as they were.
    if (!p.Execute())
        return;
    {
        const QSignalBlocker b(codigo);
        codigo->setText(p.ResultadoPesquisa().FieldText(QStringLiteral("codigo")));
    }
    mostraNome(p.ResultadoPesquisa().FieldText(QStringLiteral("nome")));
    Q_EMIT escolhido();
}

void TCampoClassificacaoCaixa::CodigoExit() {
    const auto c = Codigo();
    if (!c) {
        nome->clear();
        return;
    }
    if (const auto n = NomeClassificacao(conexao_, tipo_, *c)) {
        mostraNome(*n);
        return;
    }
    // Emptied before the alert: should the box finish editing again while the message is up,
    // `CodigoExit` stops at the empty code instead of alerting twice.
    limpa();
    Alerta(QStringLiteral("Código Não Encontrado !"));
    codigo->setFocus();
}

bool TCampoClassificacaoCaixa::eventFilter(QObject* o, QEvent* e) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        if (o == codigo) {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F6) {
                BotaoClick();
                // Consumes the key, so the line edit does not get F6 as well.
                return true;
            }
            // `barra_` may be null; the hint is then skipped and F6 still works.
            if (barra_ && e->type() == QEvent::FocusIn)
                barra_->showMessage(QStringLiteral("Tecle [F6] Para Pesquisar"));
            if (barra_ && e->type() == QEvent::FocusOut)
                barra_->clearMessage();
        }
        // Focus events also pass through here after the hint, so the line edit still handles them.
        return QWidget::eventFilter(o, e);
    });
}
