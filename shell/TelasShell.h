#pragma once

// Registers the shell's own screens with the menu items that open them (RegistroTelas.h):
// "&Calculadora", "C&alendário", "Manipulação de SQL", "&Troca De Senha", "Parâmetros Movimentação",
// "C&onfiguração Aparência Do Sistema" and "Verificar Atualizações do Sistema".
void RegistraTelasShell();

class TFrmMenu;
// The forced update check: the update component runs now, whatever the weekdays of the automatic
// check, and the update window (TExtensoesMenu::JanelaAtualizacao) takes over. The alternate
// program location (atualizacoes.ini [Atualizacao] URLArquivoServidorAlternativo) is used when
// the station's central-export address equals EnderecoGatilhoAlternativo. No screen, no log line.
void VerificaAtualizacoesSistema(TFrmMenu& m);
