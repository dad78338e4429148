/*
 * Builds the bank, person and document editors of an account register's record page and ties them
 * to the register's own state and city lists. The state and city combos are looked up in the
 * constructor, so the register must have created those lookups before it makes this object.
 * abreConsultas has to run before the city list can be filled, because abreCidades reads through
 * the connection kept there. From then on mostra copies a row into the controls, libera opens or
 * closes them for editing, and grava writes them back into a row.
 */
#include "payables/TitularConta.h"

#include "parties/ControlesCadastro.h"
#include "platform/ui/Guard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

using namespace tulvar;

const QStringList& NomesBancos() {
    static const QStringList nomes = {QStringLiteral("Banco CECRED"),
                                      QStringLiteral("Banco Do Brasil"),
                                      QStringLiteral("Banco Do Nordeste"),
                                      QStringLiteral("Banco Mercantil"),
                                      QStringLiteral("Bancoob"),
                                      QStringLiteral("Banco Safra"),
                                      QStringLiteral("Banestes"),
                                      QStringLiteral("Banrisul"),
                                      QStringLiteral("Bic Banco"),
                                      QStringLiteral("Bradesco"),
                                      QStringLiteral("Bradesco SICOOB"),
                                      QStringLiteral("BRB"),
                                      QStringLiteral("Caixa Economica"),
                                      QStringLiteral("Caixa Sicob"),
                                      QStringLiteral("HSBC"),
                                      QStringLiteral("Itau"),
                                      QStringLiteral("Safra Bradesco"),
                                      QStringLiteral("Santander"),
                                      QStringLiteral("Sicred")};
    return nomes;
}

DocumentoPessoa DocumentoDaPessoa(const QString& pessoa) {
    // In the mask a 0 accepts a digit without requiring it, and the space after the semicolon
    // stands in unfilled positions, so a partly typed number does not hold the editor back.
    if (pessoa == u"F")
        return {QStringLiteral("CPF"), QStringLiteral("000.000.000-00; ")};
    if (pessoa == u"J")
        return {QStringLiteral("CNPJ"), QStringLiteral("00.000.000/0000-00; ")};
    // The empty caption tells pessoaPropertiesEditValueChanged to leave the label and mask as they
    // are.
    return {};
}

void PoeNaGrade(QGridLayout& g, QWidget* rotulo, QWidget* controle, int linha, int coluna) {
    if (rotulo) {
        g.removeWidget(rotulo);
        g.addWidget(rotulo, linha, coluna);
    }
    // Taking the widget out first moves it from the cell the template gave it. Each control uses
    // two rows: with linha 4 the label sits on row 4 and the control on row 5, so the next one in
    // that column starts at 6.
    g.removeWidget(controle);
    g.addWidget(controle, linha + 1, coluna);
}

QLabel* RotuloDaColuna(const QWidget& tela, const char* coluna) {
    return tela.findChild<QLabel*>(QStringLiteral("lbl") + QLatin1String(coluna));
}

TTitularConta::TTitularConta(TFrmCadastro& tela, QWidget* pagina, const QString& colunaBanco)
    : QObject(&tela), tela_(tela), colunaBanco_(colunaBanco) {
    banco = new QComboBox(pagina);
    banco->setObjectName(colunaBanco);
    banco->setEditable(true);
    banco->setInsertPolicy(QComboBox::NoInsert);
    banco->addItems(NomesBancos());
    banco->setCurrentIndex(-1);
    banco->lineEdit()->setMaxLength(40);
    // textEdited fires for typing but not for setText, so the rewrite does not call itself.
    // setText moves the cursor to the end, hence the saved position, which keeps typing in the
    // middle of a name possible.
    ui::connectGuarded(banco->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = banco->lineEdit()->cursorPosition();
        banco->lineEdit()->setText(t.toUpper());
        banco->lineEdit()->setCursorPosition(pos);
    });

    pessoa = new GrupoOpcoes(
        QStringLiteral("Pessoa"),
        {{QStringLiteral("Física"), QStringLiteral("F")}, {QStringLiteral("Jurídica"), QStringLiteral("J")}},
        pagina);
    pessoa->nomeia(QStringLiteral("pessoa"));
    pessoaFisica = pessoa->findChild<QRadioButton*>(QStringLiteral("pessoa0"));
    pessoaJuridica = pessoa->findChild<QRadioButton*>(QStringLiteral("pessoa1"));
    ui::connectGuarded(pessoa, &GrupoOpcoes::valorMudou, this,
                       [this](const QString& v) { pessoaPropertiesEditValueChanged(v); });

    lblcpf_cnpj = new QLabel(pagina);
    lblcpf_cnpj->setObjectName(QStringLiteral("lblcpf_cnpj"));
    cpf_cnpj = new QLineEdit(pagina);
    cpf_cnpj->setObjectName(QStringLiteral("cpf_cnpj"));
    lblcpf_cnpj->setBuddy(cpf_cnpj);
    // Gives the editor a caption and mask before any row is shown; the option group itself is not
    // set here.
    pessoaPropertiesEditValueChanged(QStringLiteral("J"));

    codigo_estado = tela.lookup(QStringLiteral("codigo_estado"));
    codigo_cidade = tela.lookup(QStringLiteral("codigo_cidade"));
    // activated fires only when the user picks an item, so filling the list or showing a row from
    // code does not reload the cities.
    ui::connectGuarded(codigo_estado, &QComboBox::activated, this,
                       [this] { codigo_estadoPropertiesEditValueChanged(); });
}

void TTitularConta::pessoaPropertiesEditValueChanged(const QString& tipo) {
    const DocumentoPessoa d = DocumentoDaPessoa(tipo);
    if (d.rotulo.isEmpty())
        return;
    lblcpf_cnpj->setText(d.rotulo);
    if (pessoaMascara_ != tipo) {
        pessoaMascara_ = tipo;
        // The digits are lifted out because the old mask's separators are part of the text. CPF
        // digits 12345678901 refill the CNPJ mask from the left as 12.345.678/901; the other way
        // round, 14 digits are cut to the first 11.
        const QString digitos = QString(cpf_cnpj->text()).remove(QRegularExpression(QStringLiteral("\\D")));
        cpf_cnpj->setInputMask(d.mascara);
        cpf_cnpj->setText(digitos);
    }
}

void TTitularConta::abreConsultas(db::Connection& c) {
    conexao_ = &c;
    codigo_estado->clear();
    const db::Result estados = c.exec(
        QStringLiteral("select distinct codigo_estado, sigla_estado from cidades order by sigla_estado"));
    for (int r = 0; r < estados.rows(); ++r)
        codigo_estado->addItem(estados.text(r, 1), estados.text(r, 0));
    // Adding the first item to an empty combo selects it, so the selection is cleared to show no
    // state.
    codigo_estado->setCurrentIndex(-1);
    abreCidades(QStringLiteral("SP"));
}

void TTitularConta::abreCidades(const QString& uf) {
    if (!conexao_)
        return;
    // Clearing the list loses the selection, so the city's code is kept and searched for again
    // afterwards. A city that is not in the new state's list is not found, and nothing is left
    // selected.
    const QString atual = codigo_cidade->currentData().toString();
    codigo_cidade->clear();
    const db::Result cidades = conexao_->exec(
        QStringLiteral("select codigo_cidade, nome_cidade from cidades where sigla_estado= :nUF"),
        {{QStringLiteral("nUF"), uf.trimmed()}});
    for (int r = 0; r < cidades.rows(); ++r)
        codigo_cidade->addItem(cidades.text(r, 1), cidades.text(r, 0));
    codigo_cidade->setCurrentIndex(atual.isEmpty() ? -1 : codigo_cidade->findData(atual));
}

void TTitularConta::codigo_estadoPropertiesEditValueChanged() {
    // Outside editing the save button is disabled, and picking a state must not change the cities
    // of the row on show.
    if (!tela_.salvar->isEnabled())
        return;
    abreCidades(codigo_estado->currentText());
    // Nothing in this class sets the flag back, so after the first state picked while editing,
    // libera(true) opens the city list as well.
    cidadeLiberada_ = true;
    codigo_cidade->setEnabled(true);
}

void TTitularConta::mostra(const TFrmCadastro::Valores& v) {
    banco->setCurrentIndex(-1);
    // Set as free text, since a stored name need not be one of the listed banks.
    banco->setEditText(v.value(colunaBanco_).toString());
    pessoa->defineValor(v.value(QStringLiteral("pessoa")).toString());
    // The document follows the person type, because a mask change after it would refill the editor
    // from its digits.
    cpf_cnpj->setText(v.value(QStringLiteral("cpf_cnpj")).toString());
    // Moving to a row of another state shows that state's cities.
    if (!v.value(QStringLiteral("codigo_estado")).toString().isEmpty() &&
        codigo_estado->currentIndex() >= 0) {
        // The state combo is read here, not set, so the register must already have put the row's
        // state in it.
        abreCidades(codigo_estado->currentText());
        const QVariant cidade = v.value(QStringLiteral("codigo_cidade"));
        // abreCidades restores the city selected earlier, which may belong to the previous row, so
        // the row's own city is selected over it.
        codigo_cidade->setCurrentIndex(cidade.isValid() ? codigo_cidade->findData(cidade.toString()) : -1);
    }
}

void TTitularConta::libera(bool livre) {
    banco->setEnabled(livre);
    pessoa->setEnabled(livre);
    cpf_cnpj->setReadOnly(!livre);
    codigo_cidade->setEnabled(livre && cidadeLiberada_);
}

void TTitularConta::grava(TFrmCadastro::Valores& v) const {
    // A name picked from the list skips the typing handler, so "Itau" becomes "ITAU" only here.
    const QString nome = banco->currentText().trimmed().toUpper();
    v.insert(colunaBanco_, nome.isEmpty() ? QVariant() : QVariant(nome));
    const QString tipo = pessoa->valor();
    v.insert(QStringLiteral("pessoa"), tipo.isEmpty() ? QVariant() : QVariant(tipo));
    // With a mask the text holds its separators even when nothing was typed, so emptiness is
    // judged by the absence of digits.
    const bool semDigitos = !cpf_cnpj->text().contains(QRegularExpression(QStringLiteral("\\d")));
    v.insert(QStringLiteral("cpf_cnpj"), semDigitos ? QVariant() : QVariant(cpf_cnpj->text().trimmed()));
    // The state's abbreviation and the city's name as the lists show them.
    v.insert(QStringLiteral("nome_cidade"),
             codigo_cidade->currentIndex() >= 0 ? QVariant(codigo_cidade->currentText()) : QVariant());
    v.insert(QStringLiteral("nome_estado"),
             codigo_estado->currentIndex() >= 0 ? QVariant(codigo_estado->currentText()) : QVariant());
}
