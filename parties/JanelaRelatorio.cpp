/*
 * Gives report screens their common parts: a button guard for the time a report runs, date boxes
 * with their validation, the matrix printer question and the standard report parameters. A derived
 * screen creates the `de` and `ate` boxes with campoData() before it calls periodo(), which
 * dereferences both.
 */
#include "parties/JanelaRelatorio.h"

#include "parties/ListagemMatricial.h"
#include "platform/core/Format.h"
#include "platform/report/Render.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QLineEdit>
#include <QPushButton>

using namespace tulvar;

// The caption is saved in the initializer list, before the body replaces it. The button must
// outlive this object, whose destructor writes to it.
TAguardeConfirmar::TAguardeConfirmar(QPushButton* botao) : botao_(botao), texto_(botao->text()) {
    botao_->setEnabled(false);
    botao_->setText(QStringLiteral("Aguarde..."));
}

TAguardeConfirmar::~TAguardeConfirmar() {
    botao_->setEnabled(true);
    // Its own caption again, mnemonic included: Alt+C runs the next report too.
    botao_->setText(texto_);
}

TJanelaRelatorio::TJanelaRelatorio(const QString& caption, QWidget* parent, db::Connection* conexao)
    : TJanelaCatalogo(caption, parent, conexao) {
    // Without a main menu window the company name stays empty.
    if (FrmMenu)
        NomeEmpresa = FrmMenu->ConfigSistema.NomeEmpresa;
    parties::ConfigurarImpressoraListagem(Impressora);
    Executa = [this](report::Report& r) { report::execute(r, this); };
}

QLineEdit* TJanelaRelatorio::campoData(const QString& nome) {
    auto* e = new QLineEdit(this);
    e->setObjectName(nome);
    // In a Qt mask a 0 is an optional digit, so the box may be left partly or wholly blank. The
    // separators remain in text(), which is why data() strips the slashes before testing for
    // emptiness.
    e->setInputMask(QStringLiteral("00/00/0000; "));
    return e;
}

std::optional<QDate> TJanelaRelatorio::data(QLineEdit* e) const {
    if (QString(e->text()).remove(u'/').trimmed().isEmpty())
        return std::nullopt;
    const auto d = parseScreenDate(e->text());
    if (!d || !d->isValid())
        return std::nullopt;
    return d;
}

std::optional<parties::Periodo> TJanelaRelatorio::periodo() {
    // `de` is tested first, so with both boxes wrong the focus goes there and the user sees one
    // message.
    for (QLineEdit* e : {de, ate})
        if (!data(e)) {
            Alerta(QStringLiteral("Período Incorreto !"));
            e->setFocus();
            return std::nullopt;
        }
    return parties::Periodo{*data(de), *data(ate)};
}

bool TJanelaRelatorio::perguntaMatricial() const {
    return Pergunta(QStringLiteral("Deseja Imprimir Na Impressora Matricial ?"));
}

void TJanelaRelatorio::parametros(report::Report& r, const QString& obs, const QString& cabecalho) const {
    r.setParam(QStringLiteral("pEmpresa"), NomeEmpresa);
    r.setParam(QStringLiteral("pCabecalho"), cabecalho.isEmpty() ? windowTitle() : cabecalho);
    r.setParam(QStringLiteral("pObs"), obs);
}
