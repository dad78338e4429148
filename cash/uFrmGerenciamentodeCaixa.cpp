/*
 * Lets a manager open the station's cash session for a typed date and moves the program to that
 * date. ConfirmarClick checks the date, asks for authorisation and then branches on the state of
 * that day's session: closed, open or absent. The branches that go through all call MoveData, then
 * share the same ending, which sets the shift to 1, repeats the login step and closes the window.
 */
#include "cash/uFrmGerenciamentodeCaixa.h"

#include "cash/GerenciamentoCaixa.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/users/UserControl.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmGerenciamentodeCaixa* FrmGerenciamentodeCaixa = nullptr;

namespace {

QLabel* Texto(const QString& texto, QWidget* pai, bool destaque = false) {
    auto* l = new QLabel(texto, pai);
    if (destaque)
        l->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    return l;
}

} // namespace

TFrmGerenciamentodeCaixa::TFrmGerenciamentodeCaixa(TFrmMenu& menu, QWidget* parent)
    : TJanelaCaixa(menu, QStringLiteral("FrmGerenciamentodeCaixa"), QStringLiteral("Gerenciamento de Caixa"),
                   parent) {
    // Held as a replaceable function, so a caller can supply another check without touching
    // ConfirmarClick.
    AutorizacaoGerente = [this] { return Menu().VerficaUsuarioGerente(); };
    auto* v = new QVBoxLayout(this);
    v->addWidget(Texto(QStringLiteral("Gerenciamento De Caixa: "), this, true));
    v->addWidget(Texto(QStringLiteral("Qualquer Procedimento efetuado nesse formulario é de "), this));
    v->addWidget(Texto(QStringLiteral("Responsabilidade do Gerente!"), this, true));
    v->addWidget(Texto(QStringLiteral("Selecione a Data para abrir ou Fechar o Caixa:"), this));
    data = new QLineEdit(this);
    data->setObjectName(QStringLiteral("data"));
    // In a Qt mask "0" permits a digit without requiring it and the part after ";" is the blank,
    // here a space. An incomplete date can therefore be confirmed, which is why ConfirmarClick
    // checks it.
    data->setInputMask(QStringLiteral("00/00/0000; "));
    data->setText(tulvar::formatDate(tulvar::Clock::today()));
    v->addWidget(data);
    v->addLayout(CriaBotoes());
    // Abrir is the base window's Confirmar button under another caption, not a second button, so
    // pressing it runs ConfirmarClick. CriaBotoes must come first.
    Abrir = Confirmar;
    Abrir->setText(QStringLiteral("&Abrir"));
    Abrir->setObjectName(QStringLiteral("Abrir"));
    InstalaTeclas();
    data->setFocus();
}

TFrmGerenciamentodeCaixa::~TFrmGerenciamentodeCaixa() {
    tulvar::ui::markClosing(this);
    if (FrmGerenciamentodeCaixa == this)
        FrmGerenciamentodeCaixa = nullptr;
}

// Passing VoltaData and AtualizaData lets the closing screens put the date back later; Reabriu
// tells the main window that a reopening took place.
void TFrmGerenciamentodeCaixa::MoveData(const QDate& d) {
    MoveDataPrograma(Menu().VoltaData, Menu().AtualizaData, d);
    Menu().Reabriu = true;
}

void TFrmGerenciamentodeCaixa::ConfirmarClick() {
    const std::optional<QDate> escolhida = tulvar::parseScreenDate(data->text());
    if (!escolhida || !escolhida->isValid()) {
        Alerta(QStringLiteral("Data Inválida !"));
        data->setFocus();
        return;
    }
    // A refused login closes the screen, while an invalid date leaves it open for another try.
    // Nothing has been written or moved at this point.
    if (!AutorizacaoGerente()) {
        Alerta(QStringLiteral("Senha Inválida"));
        data->setFocus();
        close();
        return;
    }
    const QString mostrada = data->text();
    const QString alterada =
        QStringLiteral("A data do computador foi alterada para ") + mostrada + QStringLiteral(" !");
    switch (SituacaoCaixaData(Conexao(), Estacao(), *escolhida)) {
    case TCaixaData::Fechado: {
        const auto& usuario = Menu().UserControl().UsuarioAtual();
        // The reopening gets the user's id and name and the current time; with no current user,
        // the id is absent and the name empty.
        ReabreCaixaData(Conexao(), Estacao(), *escolhida,
                        usuario ? std::optional<int>(usuario->id) : std::nullopt,
                        usuario ? usuario->nome : QString(), tulvar::Clock::now());
        MoveData(*escolhida);
        Aviso(QStringLiteral("Caixa Aberto com Sucesso!"));
        Aviso(alterada);
        break;
    }
    // The session needs no change here, yet the program still moves to its date.
    case TCaixaData::Aberto:
        Aviso(QStringLiteral("Caixa já está Aberto nessa Data!"));
        MoveData(*escolhida);
        Aviso(alterada);
        break;
    // Answering no returns before the shared ending: the date, the shift and the window stay as
    // they were.
    case TCaixaData::Nenhum:
        if (!Pergunta(QStringLiteral("Não Existe abertura de caixa nessa Data!\nDeseja Abrir o Caixa?")))
            return;
        CriaCaixaData(Conexao(), Estacao(), *escolhida);
        MoveData(*escolhida);
        Aviso(QStringLiteral("Caixa Aberto com Sucesso!"));
        break;
    }
    // Reached from all three cases. The shift is set before the login handler runs, so the handler
    // sees shift 1 and not the earlier one.
    Menu().turno = 1;
    if (const auto& usuario = Menu().UserControl().UsuarioAtual())
        Menu().UserControlLoginSucess(usuario->login);
    close();
}
