# fish completion for vellora
complete -c vellora -l cli -d 'Run in CLI mode (no GUI)'
complete -c vellora -s f -l format -x -d 'Output format' -a "summary\t'Summary with total size, file count, directory count' json\t'Totals and the first level, largest first, as JSON' top\t'The N largest files and folders at any depth' ncdu\t\"Whole tree in ncdu's JSON export format\" types\t'Files by kind: one tab-separated line per extension' ages\t'Files by age and by size, tab-separated' reclaimable\t'Cleanup suggestions, tab-separated' duplicates\t'Files and folders stored more than once, tab-separated'"
complete -c vellora -s n -l top -x -d 'Number of top items to show (used with --format top)'
complete -c vellora -l compare -r -F -d 'Compare with an earlier scan' -a "last\t'The latest saved scan of the folder'"
complete -c vellora -l save -d 'Save the scan to the history'
complete -c vellora -l find -x -d 'List only entries whose name contains or matches PATTERN'
complete -c vellora -l keep -x -d 'With --save: saved scans to keep of this folder'
complete -c vellora -l min-size -x -d 'Smallest file length that --format duplicates looks at'
complete -c vellora -l count-links -d 'Count the sizes of every hard link of a file'
complete -c vellora -l exclude -x -d 'Leave out entries matching PATTERN (gitignore syntax)'
complete -c vellora -l exclude-from -r -F -d 'Leave out entries matching the patterns in FILE'
complete -c vellora -l exclude-caches -d 'Leave out folders holding a valid CACHEDIR.TAG'
complete -c vellora -l exclude-kernfs -d 'Report mount points of kernel filesystems as excluded'
complete -c vellora -l read-only -d 'Window: offer no action that removes files'
complete -c vellora -l ssd -n 'not __fish_seen_argument -l hdd' -d 'Force SSD mode (parallel scanning)'
complete -c vellora -l hdd -n 'not __fish_seen_argument -l ssd' -d 'Force HDD mode (2 folder workers, 1 file worker)'
complete -c vellora -s h -d 'Print help'
complete -c vellora -l help -d 'Print help'
complete -c vellora -s V -l version -d 'Print version'
# A remote folder: the hosts ssh knows, as "host:".
complete -c vellora -n 'not string match -q -- "-*" (commandline -ct)' -a "(__fish_print_hostnames | string replace -r '\$' ':')" -d 'Remote folder (host:/path)'
