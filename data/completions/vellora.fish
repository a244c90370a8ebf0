# fish completion for vellora
complete -c vellora -l cli -d 'Run in CLI mode (no GUI)'
complete -c vellora -s f -l format -x -d 'Output format' -a 'summary\t"Summary with total size, file count, directory count" json\t"Full tree as JSON" top\t"Top N largest items" ncdu\t"Whole tree in ncdu\'s JSON export format"'
complete -c vellora -s n -l top -x -d 'Number of top items to show (used with --format top)'
complete -c vellora -l ssd -d 'Force SSD mode (parallel scanning)'
complete -c vellora -l hdd -d 'Force HDD mode (sequential scanning)'
complete -c vellora -s h -d 'Print help'
complete -c vellora -l help -d 'Print help'
complete -c vellora -s V -l version -d 'Print version'
