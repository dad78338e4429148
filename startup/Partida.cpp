#include "startup/Partida.h"

#include "platform/ui/Guard.h"

#include "platform/core/UserEnvironment.h"
#include "shell/funcoes_mensagens.h"
#include "startup/BaseSchema.h"
#include "startup/Sondagens.h"
#include "startup/uBancoDados.h"
#include "startup/uFrmSplash.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>

#include <memory>
#include <mutex>

namespace tulvar::startup {

namespace {

// One key for the whole installation: the probe chain and the upgrade of every station take it,
// so a second station waits for the first and then finds the schema current.
const QString kTravaAtualizacao = QStringLiteral("select pg_advisory_lock(5527949124133658930)");
const QString kLiberaAtualizacao = QStringLiteral("select pg_advisory_unlock(5527949124133658930)");
const QString kSemLimiteEspera = QStringLiteral("SET lock_timeout = 0");
const QString kLimiteEsperaPadrao = QStringLiteral("RESET lock_timeout");

class Trava {
public:
    explicit Trava(db::Connection& c) : c_(c), sessao_(c) {
        // Another station's upgrade may take minutes: this one waits for it as long as it takes,
        // and the upgrade's own statements wait for the tables they change, not for the lock wait
        // limit of a booking.
        c_.exec(kSemLimiteEspera);
        try {
            c_.exec(kTravaAtualizacao);
        } catch (...) {
            libera(false);
            throw;
        }
    }
    ~Trava() { libera(true); }
    Trava(const Trava&) = delete;
    Trava& operator=(const Trava&) = delete;

private:
    void libera(bool travada) noexcept {
        try {
            if (travada)
                c_.exec(kLiberaAtualizacao);
            c_.exec(kLimiteEsperaPadrao);
        } catch (...) {
            // A lost connection has released it already.
        }
    }
    db::Connection& c_;
    // The lock belongs to the session: a new one, opened behind the upgrade's back, would not hold it.
    db::SessionHold sessao_;
};

std::mutex& mutexJanela() {
    static std::mutex m;
    return m;
}
JanelaPrincipal& janelaInstalada() {
    static JanelaPrincipal j;
    return j;
}

QString mensagem(const std::exception& e) {
    if (const auto* d = dynamic_cast<const db::Error*>(&e))
        return d->message();
    return QString::fromUtf8(e.what());
}

} // namespace

std::optional<QString> NumeroEstacao(const QString& lido) {
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,9}$"));
    const QString t = lido.trimmed();
    if (!digitos.match(t).hasMatch())
        return std::nullopt;
    return QString::number(t.toInt());
}

ResultadoVerificacao VerificaEAtualizaBanco(db::Connection& conexao, const QString& estacao,
                                            ProgressoAtualizacao* progresso,
                                            const CriacaoTabelasBase& criaTabelasBase) {
    Trava trava(conexao);
    if (criaTabelasBase)
        criaTabelasBase(conexao);
    ResultadoVerificacao r;
    r.sondagem = PrimeiraSondagemAtrasada(conexao, estacao);
    if (r.sondagem == 0)
        return r;
    AtualizacaoBD atualizacao(conexao, estacao, progresso);
    atualizacao.Executa();
    r.atualizou = true;
    r.tabelasCriadas = atualizacao.tabelasCriadas();
    r.sondagemAposAtualizacao = PrimeiraSondagemAtrasada(conexao, estacao);
    return r;
}

void DefineJanelaPrincipal(JanelaPrincipal abre) {
    std::lock_guard lock(mutexJanela());
    janelaInstalada() = std::move(abre);
}

OpcoesPartida OpcoesPartida::padrao(QStringList argumentos, QString pastaPrograma) {
    OpcoesPartida o;
    o.argumentos = std::move(argumentos);
    o.pastaPrograma = std::move(pastaPrograma);
    o.leEstacao = [] { return UserEnvironment::value(QStringLiteral("ESTACAO")); };
    o.gravaEstacao = [](const QString& valor) {
        try {
            UserEnvironment::setValue(QStringLiteral("ESTACAO"), valor);
        } catch (const std::exception&) {
            return false;
        }
        // The running process takes it too, so the restarted instance inherits it.
        qputenv("ESTACAO", valor.toLocal8Bit());
        return true;
    };
    o.criaTabelasBase = &CriaTabelasBase;
    o.reinicia = [](const QStringList& args) {
        QProcess::startDetached(QCoreApplication::applicationFilePath(), args);
    };
    return o;
}

QString TextoReinicializacao() {
    return QStringLiteral(
        "o Tulvar Acabou de Ser Instalado \n Para Inicia-lo é Necessário Reiniciar o Sistema \n"
        "Deseja Reiniciar Agora?");
}

namespace {

int primeiraExecucao(const OpcoesPartida& o) {
    if (!o.gravaEstacao || !o.gravaEstacao(QStringLiteral("1")))
        return SaidaNormal;
    if (Pergunta(TextoReinicializacao(), QStringLiteral("Reinicialização Necessária")) && o.reinicia)
        o.reinicia(o.argumentos.mid(1));
    return SaidaNormal;
}

} // namespace

int ExecutaPartida(const OpcoesPartida& o) {
    const QString lido = o.leEstacao ? o.leEstacao() : QString();
    const std::optional<QString> estacao = NumeroEstacao(lido);
    if (!estacao) {
        if (!lido.trimmed().isEmpty())
            Alerta(QStringLiteral("O número da estação (variável ESTACAO) está definido como \"") +
                       lido.trimmed() +
                       QStringLiteral("\", que não é um número inteiro.\nA estação será definida como 1."),
                   QStringLiteral("Número da Estação Inválido"));
        return primeiraExecucao(o);
    }

    auto dados = std::make_unique<TBancoDados>(o.argumentos, o.pastaPrograma);
    BancoDados = dados.get();
    struct Limpa {
        std::unique_ptr<TBancoDados>& d;
        ~Limpa() {
            delete FrmSplash;
            FrmSplash = nullptr;
            BancoDados = nullptr;
            d.reset();
        }
    } limpa{dados};

    ResultadoVerificacao r;
    try {
        BancoDados->Conectar();
        FrmSplash = new TFrmSplash(BancoDados->Conexao, *estacao);
        FrmSplash->CarregaLogoInstalacao();
        FrmSplash->show();
        FrmSplash->repaint();
        r = VerificaEAtualizaBanco(BancoDados->Conexao, *estacao, FrmSplash, o.criaTabelasBase);
    } catch (const std::exception& e) {
        Erro(mensagem(e));
        return SaidaErro;
    }

    if (r.atualizou) {
        if (r.sondagemAposAtualizacao != 0) {
            // Restarting would only run the same upgrade again, at every start.
            Erro(QStringLiteral(
                     "A atualização do banco de dados terminou, mas o banco continua desatualizado: ") +
                 DescricaoSondagem(r.sondagemAposAtualizacao, *estacao) +
                 QStringLiteral(
                     ".\nO Tulvar não será reiniciado. Corrija o banco de dados e inicie o programa "
                     "novamente."));
            return SaidaAtualizacaoIncompleta;
        }
        if (o.reinicia)
            o.reinicia(o.argumentos.mid(1));
        return SaidaNormal;
    }

    FrmSplash->mostraBarra(0, 100, 100);
    FrmSplash->progresso->hide();
    // Released: it stays on screen while the main window is created and goes when the message
    // loop first runs; the global is cleared when it is gone.
    QPointer<TFrmSplash> liberado = FrmSplash;
    tulvar::ui::connectGuarded(FrmSplash, &QObject::destroyed, [] { FrmSplash = nullptr; });
    FrmSplash->deleteLater();

    JanelaPrincipal abre = o.janelaPrincipal;
    if (!abre) {
        std::lock_guard lock(mutexJanela());
        abre = janelaInstalada();
    }
    const int codigo = abre ? abre() : SaidaNormal;
    delete liberado.data();
    return codigo;
}

} // namespace tulvar::startup
