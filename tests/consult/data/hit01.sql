-- The sales analyses' orders of company 01 in the live database: articles with compositions and
-- serial numbers, zone and "@@" person rows, customers without a nation, orders of the active
-- fair in MT, YD, PRYD, N., F-units, KG, MQ and T+CC, production rows in two currencies.
INSERT INTO Articoli (Articolo, Serial, Descrizione, Perc1, Comp1, Perc2, Comp2, Perc3, Comp3, Perc4, Comp4, Perc5, Comp5, Perc6, Comp6) VALUES ('GABARDINE', 1, 'Gabardine lana', '100', 'WO', '', '', '', '', '', '', '', '', '', '');
INSERT INTO Articoli (Articolo, Serial, Descrizione, Perc1, Comp1) VALUES ('FLANELLA', 2, 'Flanella cardata', '80', 'WO');
INSERT INTO Articoli (Articolo, Serial, Descrizione) VALUES ('TWEED', 3, 'Tweed Donegal');
INSERT INTO Articoli (Articolo, Serial, Descrizione) VALUES ('FODERA', 4, 'Fodera viscosa');
INSERT INTO Agenti (Agente, Nominativo) VALUES ('01@@@', 'Zona Nord');
INSERT INTO Agenti (Agente, Nominativo) VALUES ('@@AAA', 'Rossi Mario');
INSERT INTO Agenti (Agente, Nominativo) VALUES ('02BBB', 'Bianchi');
INSERT INTO Clienti (cliente, mastro, sotconto, ragione_sociale1, nazione) VALUES ('C3', '01', 'n0003', 'Drap SA', '');
INSERT INTO Clienti (cliente, mastro, sotconto, ragione_sociale1, nazione) VALUES ('C4', '01', '00004', 'Tissus Lyon', 'FR');
INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Data, CodiceCliente, CodiceAgente, Classificazione, Linea) VALUES ({ATTIVA}, 'A', 2, '20260212', 'C3', '01AAA', 'X1', '01');
INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, Um, Qta, L_Collezione) VALUES ({ATTIVA}, 'A', 2, 1, 'GABARDINE', '061', 'MT', 7.5, 'PE26');
INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, Um, Qta, L_Collezione) VALUES ({ATTIVA}, 'A', 2, 2, 'FLANELLA', '010', 'YD', 2.5, 'PE26');
INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, Um, Qta, L_Collezione) VALUES ({ATTIVA}, 'A', 2, 3, 'FLANELLA', 'T+CC', 'N.', 3, 'PE26');
INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, Um, Qta, L_Collezione) VALUES ({ATTIVA}, 'A', 2, 4, 'TWEED', '030', 'KG', 40, 'PE26');
INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, Um, Qta, L_Collezione) VALUES ({ATTIVA}, 'A', 2, 5, 'FODERA', '070', 'FA', 10, 'PE26');
INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, Um, Qta, L_Collezione) VALUES ({ATTIVA}, 'A', 2, 6, 'FODERA', '071', 'FB', 5, 'PE26');
INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, SerieTipo, Um, Qta, L_Collezione) VALUES ({ATTIVA}, 'A', 2, 7, 'TWEED', '031', '3', 'MQ', 6, 'PE26');
INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, Um, Qta, Prezzo, L_Divisa, L_Collezione) VALUES ({ATTIVA}, 'A', 2, 8, 'GABARDINE', '062', 'PRMT', 2.5, '10,40', 'EUR', 'PE26');
INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, Um, Qta, Prezzo, L_Divisa, L_Collezione) VALUES ({ATTIVA}, 'A', 2, 9, 'TWEED', '032', 'PRKG', 1, '3', 'USD', 'PE26');
INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, Um, Qta, L_Divisa, L_Collezione) VALUES ({ATTIVA}, 'A', 2, 10, 'GABARDINE', '064', 'PRYD', 2.5, 'CHF', 'PE26');
INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Data, CodiceCliente, CodiceAgente, Classificazione, Linea) VALUES ({ATTIVA}, 'A', 3, '20260211', 'C4', '', '', '01');
INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, SerieTipo, Um, Qta, Prezzo, L_Divisa, L_Collezione) VALUES ({ATTIVA}, 'A', 3, 1, 'GABARDINE', '060', '2', 'MT', 2.5, '10,40', 'EUR', 'AI26');
INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, Um, Qta, L_Collezione) VALUES ({ATTIVA}, 'A', 3, 2, 'GABARDINE', 'CC', 'N.', 2, 'AI26');
INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, Um, Qta, L_Collezione) VALUES ({ATTIVA}, 'A', 3, 3, 'FLANELLA', '011', 'YD', 1.1, 'AI26');
INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, Um, Qta, Prezzo, L_Divisa, L_Collezione) VALUES ({ATTIVA}, 'A', 3, 4, 'GABARDINE', '063', 'PRMT', 2.5, '10,40', 'eur', 'AI26');
INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, Um, Qta, L_Collezione) VALUES ({ATTIVA}, 'A', 3, 5, 'SCONOSCIUTO', '001', 'MT', 99, 'AI26');
